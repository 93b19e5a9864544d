#include <windows.h>

#include "engine/dll/runtime_cleanup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE f_hModule, DWORD f_nReason, LPVOID f_pProcessEnds) {
    if (f_nReason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(f_hModule);
    } else if (f_nReason == DLL_PROCESS_DETACH && f_pProcessEnds == nullptr) {
        velk::callcontrol::sdk::ScheduleRuntimeCleanup();
    }
    return TRUE;
}
