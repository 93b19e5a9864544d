// Every other test here relies on the simulated machine to notice leaks and misuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "devicelib/windows/preparsed_data.h"
#include "devicelib/windows/unique_handle.h"
#include "tests/sim/desk.h"
#include "tests/sim/windows/camera.h"
#include "tests/sim/windows/machine.h"

namespace norv::ruvo::windows {
namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Leaks are judged at the moment problems() is called, while misuse is remembered. The first call
// lists what the block still holds. After the block those entries are gone, yet the refused
// one-byte read appears a second time next to the use of the closed handle.
TEST(Simulator, NoticesWhatIsLeftOpenAndWhatIsUsedAfterClosing) {
    sim::Desk desk;
    desk.plug_headset();
    // Declared outside the block so that the handle's value survives the UniqueHandle that owned
    // it.
    HANDLE stale = nullptr;
    {
        const UniqueHandle device = open_device(sim::machine().tree.paths(sim::kHidClass).back().c_str());
        const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const PreparsedData data(device.get());
        OVERLAPPED request{};
        request.hEvent = event.get();
        // One byte is less than the device's input report, so ReadFile has to fail at once instead
        // of staying pending. A pending read would still refer to this buffer and to request when
        // the block ends.
        char too_small = 0;
        DWORD count = 0;
        EXPECT_FALSE(ReadFile(device.get(), &too_small, 1, &count, &request));
        EXPECT_THAT(desk.problems(),
                    UnorderedElementsAre(HasSubstr("device file"), HasSubstr("handle(s) left open"), HasSubstr("event"),
                                         HasSubstr("preparsed data"), HasSubstr("read of 1 bytes")));
        // get() hands out the value only. Ownership stays with device, which closes the handle at
        // the brace below, after data and event have gone in reverse order of declaration.
        stale = device.get();
    }
    EXPECT_FALSE(CancelIoEx(stale, nullptr));
    EXPECT_THAT(desk.problems(),
                UnorderedElementsAre("CancelIoEx: the handle is not open", HasSubstr("read of 1 bytes")));
}

TEST(Simulator, ARedirectedModuleMayBeUnloadedAndTheNextDeskStartsAfresh) {
    // The second round would meet a redirection to an unloaded module if anything of the first
    // desk's machine were carried over.
    for (int round = 0; round < 2; ++round) {
        sim::Desk desk;
        desk.plug_light();
        const HMODULE module = LoadLibraryW(L"cabinet.dll");
        ASSERT_NE(module, nullptr);
        sim::machine().redirect(module);
        // Gives back the only reference this test took. The null module handle checked next proves
        // that the module is really gone, so the device opened afterwards is reached while the
        // redirected module no longer exists.
        FreeLibrary(module);
        EXPECT_EQ(GetModuleHandleW(L"cabinet.dll"), nullptr);
        EXPECT_TRUE(open_device(sim::machine().tree.paths(sim::kHidClass).back().c_str()));
        EXPECT_THAT(desk.problems(), testing::IsEmpty());
    }
}

using Outcome = std::pair<DWORD, DWORD>;

/// A request's error and count once it is over.
Outcome control(const std::wstring& path, DWORD code, std::vector<uint8_t> in, DWORD capacity) {
    const UniqueHandle device = open_device(path.c_str());
    const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED request{};
    request.hEvent = event.get();
    std::vector<uint8_t> out(capacity);
    DWORD count = 0;
    // An overlapped request that is still running also returns FALSE, with ERROR_IO_PENDING. Any
    // other error is final and is returned with a count of 0, because GetOverlappedResult has
    // nothing to wait for then. The byte count pointer may be null here since an OVERLAPPED is
    // given.
    if (!DeviceIoControl(device.get(), code, in.data(), static_cast<DWORD>(in.size()), out.data(), capacity, nullptr,
                         &request) &&
        GetLastError() != ERROR_IO_PENDING) {
        return {GetLastError(), 0};
    }
    // TRUE blocks until the request is over, so out, request and event outlive it. The count is
    // returned on failure too, because a driver may use it to tell the size it needs: 72 with
    // ERROR_INSUFFICIENT_BUFFER, for instance.
    const bool succeeded = GetOverlappedResult(device.get(), &request, &count, TRUE);
    return {succeeded ? ERROR_SUCCESS : GetLastError(), count};
}

TEST(Simulator, AReplyThatTheBufferCannotHoldIsAnsweredAsTheRequestDocuments) {
    sim::Desk desk;
    const auto camera = std::make_shared<sim::Camera>();
    desk.plug(camera);
    camera->add_control(sim::Camera::Set::VideoProcAmp, 0, {});
    camera->add_control(sim::Camera::Set::UnitA, 11, {});
    const std::wstring path = camera->install_driver();
    // A basic-support request for the brightness: the video amplifier's set, property 0.
    std::vector<uint8_t> support = {0x60, 0x33, 0xE1, 0xC6, 0xAC, 0x30, 0xD0, 0x11, 0xA1, 0x8C, 0x00, 0xA0,
                                    0xC9, 0x11, 0x89, 0x56, 0,    0,    0,    0,    0x00, 0x02, 0,    0};
    support.resize(40);
    // The copy is taken after the padding to 40 bytes and differs from support in bytes 20 and 21
    // only, where 00 02 becomes 01 00.
    std::vector<uint8_t> get = support;
    get[21] = 0;
    get[20] = 1;
    // The same for a control of the first extension unit, whose values are single bytes: property 11 at node 4.
    std::vector<uint8_t> unit_support = {0x34, 0xA9, 0xA6, 0xA7, 0x4A, 0x3A, 0x51, 0x43, 0x85, 0xF4, 0x04, 0x2E, 0xF2,
                                         0xCD, 0xCA, 0xAB, 11,   0,    0,    0,    0x00, 0x02, 0,    0x10, 4};
    unit_support.resize(40);
    std::vector<uint8_t> unit_get = unit_support;
    unit_get[21] = 0;
    unit_get[20] = 1;
    // The requests are held by reference, so the vectors above must outlive the table. A capacity
    // of 71 yields only the 40-byte head and still succeeds, 39 cannot hold the head and fails,
    // and 4 succeeds with 4 bytes. A capacity of 0 is a question about the size: it ends in
    // ERROR_MORE_DATA with the full length as the count, which is 72 for support but 59 for the
    // unit's control.
    const struct {
        const std::vector<uint8_t>& request;
        DWORD capacity;
        Outcome outcome;
    } cases[] = {
        {support, 72, {ERROR_SUCCESS, 72}},
        {support, 71, {ERROR_SUCCESS, 40}},
        {support, 39, {ERROR_INSUFFICIENT_BUFFER, 72}},
        {support, 4, {ERROR_SUCCESS, 4}},
        {support, 0, {ERROR_MORE_DATA, 72}},
        {get, 40, {ERROR_SUCCESS, 40}},
        {get, 39, {ERROR_INSUFFICIENT_BUFFER, 40}},
        {get, 0, {ERROR_MORE_DATA, 40}},
        {unit_support, 0, {ERROR_MORE_DATA, 59}},
        {unit_get, 0, {ERROR_MORE_DATA, 1}},
    };
    for (const auto& [request, capacity, outcome] : cases) {
        EXPECT_EQ(control(path, 0x2F0003, request, capacity), outcome) << capacity;
    }

    // The hub needs room for the header of its answer: the port, then the device descriptor and the state.
    const std::wstring hub = sim::machine().tree.paths(sim::kHubClass).front();
    // The input is port 1 as a four-byte little-endian number. Unlike the camera, the hub returns
    // no needed size, and the desk records the short buffer as a problem. That this is the sole
    // problem also shows that none of the camera requests above counted as misuse.
    EXPECT_EQ(control(hub, 0x22040C, {1, 0, 0, 0}, 34), Outcome(ERROR_INSUFFICIENT_BUFFER, 0));
    EXPECT_THAT(desk.problems(), testing::ElementsAre(HasSubstr("the hub's buffer is too small")));
}

TEST(Simulator, ADriverThatAnswersMoreThanTheBufferHoldsIsCaught) {
    sim::Desk desk;
    const auto headset = desk.plug_headset();
    // This driver returns three bytes whatever it is asked and however small the output buffer is.
    const std::wstring path = sim::machine().add_function(
        *headset, L"USB", sim::kFirmwareClass, sim::control_driver([](DWORD, const sim::Bytes&, const sim::Bytes&) {
            return sim::Reply{0, {1, 2, 3}};
        }));
    // The caller sees a plain success with the two bytes that fit, so nothing but the desk's
    // record reveals the excess.
    EXPECT_EQ(control(path, 0x220010, {}, 2), Outcome(ERROR_SUCCESS, 2));
    EXPECT_THAT(desk.problems(), testing::ElementsAre(HasSubstr("more than the buffer holds")));
}

}  // namespace
}  // namespace norv::ruvo::windows
