// Every other test here relies on the simulated machine to notice leaks and misuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devicelib/windows/preparsed_data.h"
#include "devicelib/windows/unique_handle.h"
#include "tests/sim/desk.h"
#include "tests/sim/windows/machine.h"

namespace norv::ruvo::windows {
namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAre;

TEST(Simulator, NoticesWhatIsLeftOpenAndWhatIsUsedAfterClosing) {
    sim::Desk desk;
    desk.plug_headset();
    HANDLE stale = nullptr;
    {
        const UniqueHandle device = open_device(sim::machine().tree.paths(sim::kHidClass).back().c_str());
        const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const PreparsedData data(device.get());
        OVERLAPPED request{};
        request.hEvent = event.get();
        char too_small = 0;
        DWORD count = 0;
        EXPECT_FALSE(ReadFile(device.get(), &too_small, 1, &count, &request));
        EXPECT_THAT(desk.problems(),
                    UnorderedElementsAre(HasSubstr("device file"), HasSubstr("handle(s) left open"), HasSubstr("event"),
                                         HasSubstr("preparsed data"), HasSubstr("read of 1 bytes")));
        stale = device.get();
    }
    EXPECT_FALSE(CancelIoEx(stale, nullptr));
    EXPECT_THAT(desk.problems(),
                UnorderedElementsAre("CancelIoEx: the handle is not open", HasSubstr("read of 1 bytes")));
}

TEST(Simulator, ARedirectedModuleMayBeUnloadedAndTheNextDeskStartsAfresh) {
    for (int round = 0; round < 2; ++round) {
        sim::Desk desk;
        desk.plug_light();
        const HMODULE module = LoadLibraryW(L"cabinet.dll");
        ASSERT_NE(module, nullptr);
        sim::machine().redirect(module);
        FreeLibrary(module);
        EXPECT_EQ(GetModuleHandleW(L"cabinet.dll"), nullptr);
        EXPECT_TRUE(open_device(sim::machine().tree.paths(sim::kHidClass).back().c_str()));
        EXPECT_THAT(desk.problems(), testing::IsEmpty());
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
