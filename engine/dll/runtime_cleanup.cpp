#include "engine/dll/runtime_cleanup.h"

#include <windows.h>

namespace __gnu_cxx {
/// Frees the 73 kB that libstdc++ sets aside for throwing when memory is short.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace velk::callcontrol::sdk {

// The linker routes the DLL's calls of TlsAlloc through g_pfnTlsAlloc; see CMakeLists.txt.
extern decltype(&TlsAlloc) g_pfnTlsAlloc asm(VELK_WRAPPED_TLS_ALLOC);
extern decltype(&TlsAlloc) g_pfnRealTlsAlloc asm(VELK_REAL_TLS_ALLOC);

namespace {

/// The one slot that winpthreads takes. A process has about a thousand, and winpthreads aborts when there is none left.
DWORD s_nTlsSlot = TLS_OUT_OF_INDEXES;

DWORD WINAPI AllocateAndNoteTlsSlot() {
    return s_nTlsSlot = g_pfnRealTlsAlloc();
}

struct CRuntimeCleanup {
    ~CRuntimeCleanup() {
        if (!m_bScheduled) {
            return;
        }
        __gnu_cxx::__freeres();
        if (s_nTlsSlot != TLS_OUT_OF_INDEXES) {
            TlsFree(s_nTlsSlot);
        }
    }

    bool m_bScheduled = false;
};

// Constructed first, and so destroyed last.
[[gnu::init_priority(101)]] CRuntimeCleanup s_cleanup;

}  // namespace

constinit decltype(&TlsAlloc) g_pfnTlsAlloc = AllocateAndNoteTlsSlot;

void ScheduleRuntimeCleanup() {
    s_cleanup.m_bScheduled = true;
}

}  // namespace velk::callcontrol::sdk
