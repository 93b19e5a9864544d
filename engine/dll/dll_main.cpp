#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE f_hModule, DWORD f_nReason, LPVOID /*f_pReserved*/) {
    if (f_nReason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(f_hModule);
    }
    return TRUE;
}
