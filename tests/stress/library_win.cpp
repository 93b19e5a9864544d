#include "tests/stress/library.h"

#include <windows.h>

#include "tests/sim/windows/machine.h"
#include "tests/stress/journal.h"

namespace stress {
namespace {

constexpr wchar_t kDll[] = L"velk_callcontrol.dll";

void unload(HMODULE dll) {
    FreeLibrary(dll);
    if (GetModuleHandleW(kDll) != nullptr) {
        fail("the DLL stays loaded");
    }
}

}  // namespace

#define FIND(function) reinterpret_cast<decltype(&function)>(reinterpret_cast<void*>(GetProcAddress(dll, #function)))

// All of this is winpthreads': an event for each static mutex that was ever contended, its own locks, two handles for
// each living thread of the host that has called the DLL, and a record for as many threads as there ever were at once.
const Census Library::kKeptWhileLoaded{.handles = 24, .heap_bytes = 32768};
const std::optional<Census> Library::kLeftByUnloading = Census{.handles = 16, .heap_bytes = 32768};

std::shared_ptr<void> Library::keep_loaded() {
    static std::weak_ptr<void> loaded;
    std::shared_ptr<void> module = loaded.lock();
    if (!module) {
        const HMODULE dll = LoadLibraryW(kDll);
        if (dll == nullptr) {
            fail("cannot load the DLL: error " + std::to_string(GetLastError()));
        }
        loaded = module = {dll, unload};
    }
    return module;
}

Library Library::load(const Plan& plan) {
    const std::shared_ptr<void> module = keep_loaded();
    const auto dll = static_cast<HMODULE>(module.get());
    sim::machine().redirect(dll);
    if (plan.windows7) {
        sim::machine().become_windows7();
    }
    return {{FIND(CreateCallControlInstance), FIND(CreateCallControlInterfaceWithSequenceHeadsetEvents),
             FIND(CreateTelephonyPageCallControlInterface)},
            FIND(CreatePlatformInterface),
            module};
}

}  // namespace stress
