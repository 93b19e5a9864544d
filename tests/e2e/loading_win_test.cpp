// The DLL as a module: loaded, unloaded, and still there when the process ends.

#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <set>

#include "tests/e2e/host.h"
#include "tests/sim/windows/machine.h"
#include "tests/stress/census.h"

namespace e2e {
namespace {

using Loading = Host;

template <class Function>
Function find_function(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::set<DWORD> own_threads() {
    std::set<DWORD> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL found = Thread32First(snapshot, &entry); found; found = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            threads.insert(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
    return threads;
}

TEST_F(Loading, NoThreadOutlivesTheLastInstanceSoTheDllCanBeUnloaded) {
    const auto headset = desk.plug_headset();
    const auto light = desk.plug_light();
    const std::set<DWORD> threads = own_threads();

    for (int round = 0; round < 2; ++round) {
        const HMODULE dll = LoadLibraryW(L"velk_callcontrol.dll");
        ASSERT_NE(dll, nullptr);
        sim::machine().redirect(dll);
        EXPECT_EQ(own_threads(), threads);

        auto phone = log_in("Phone", find_function<Softphone::Factory>(dll, "CreateCallControlInstance"));
        phone->events->SendIncomingCallEvent("c1");
        phone->events->SetIMNotificationEvent();
        EXPECT_TRUE(shows(*headset, Headset::kRinging));
        EXPECT_TRUE(shows(*light, kRed, true));
        desk.reboot(headset);
        phone.reset();
        headset->outputs().clear();
        light->states().clear();

        EXPECT_EQ(own_threads(), threads);
        FreeLibrary(dll);
        EXPECT_EQ(GetModuleHandleW(L"velk_callcontrol.dll"), nullptr);
    }
}

TEST_F(Loading, UnloadingGivesBackTheTlsSlotAndTheMemoryOfTheRunTimeLibraries) {
    const auto use_once = [this] {
        const HMODULE dll = LoadLibraryW(L"velk_callcontrol.dll");
        sim::machine().redirect(dll);
        create("Phone", find_function<Softphone::Factory>(dll, "CreateCallControlInstance"));
        FreeLibrary(dll);
        log.clear();
        return stress::Census::take();
    };
    const stress::Census before = use_once();
    // Some handles and records of winpthreads are out of reach.
    EXPECT_EQ(use_once().excess_over(before, {.handles = 16, .heap_bytes = 32768}), "");
}

TEST(Exiting, InstancesThatAreDestroyedAfterWindowsHasKilledTheThreadsDoNotHangTheProcess) {
    const auto start_and_exit = [] {
        const auto start = find_function<bool (*)()>(LoadLibraryW(L"careless_plugin.dll"), "StartRinging");
        std::exit(start() ? 0 : 1);
    };
    EXPECT_EXIT(start_and_exit(), testing::ExitedWithCode(0), "");
}

TEST_F(Loading, AVersionThatDoesNotFitTheBufferCountsAsNone) {
    const HMODULE dll = LoadLibraryW(L"velk_callcontrol.dll");
    const auto factory = find_function<Softphone::Factory>(dll, "CreateCallControlInstance");
    sim::machine().redirect(dll);
    for (const std::size_t length : {254U, 255U}) {
        test::install({.companion = "4.5.0" + std::string(length - 5, ' ')});
        EXPECT_EQ(create("Phone", factory)->listener.calls.count("OnLoginStatus(4)"), length == 254 ? 1U : 0U);
    }
}

}  // namespace
}  // namespace e2e
