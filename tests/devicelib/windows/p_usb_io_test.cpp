#include "devicelib/windows/p_usb_io.h"

#include <array>
#include <chrono>
#include <future>

#include "devicelib/windows/interface_enumerator.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

using enum result_e;
using testing::ElementsAre;

class PUSBIOTest : public test::MachineTest {
protected:
    std::unique_ptr<USBIO> open() {
        const auto dfu =
            InterfaceEnumerator::create_interface_by_path(path, device_iface_kind_e::legacy_dfu_device, true);
        return dynamic_cast<legacy_dfu_interface_t&>(*dfu).create_usb_io();
    }

    // What the driver was last asked, and what it answers.
    DWORD code = 0;
    sim::Bytes block;
    sim::Reply reply;

    const std::shared_ptr<sim::Headset> headset = desk.plug_headset();
    const std::wstring path =
        machine.add_function(*headset, L"USB", sim::kFirmwareClass,
                             sim::control_driver([this](DWORD asked, const sim::Bytes& in, const sim::Bytes&) {
                                 code = asked;
                                 block = in;
                                 return reply;
                             }));
};

TEST_F(PUSBIOTest, AControlRequestCarriesItsDataOnlyTowardsTheDevice) {
    const auto io = open();
    usb_request_t request{.type = usb_request_t::type_e::Class,
                          .recipient = usb_request_t::recipient_e::Interface,
                          .request = 3,
                          .value = 0x1234,
                          .index = 0x5678};
    const uint8_t data[] = {0xAA, 0xBB};
    uint32_t returned = 0;
    EXPECT_EQ(io->control_request(request, data, 2, nullptr, 0, returned), Success);
    EXPECT_EQ(code, 0x220038u);
    EXPECT_THAT(block, ElementsAre(0x21, 3, 0x34, 0x12, 0x78, 0x56, 0xAA, 0xBB));

    request.direction = usb_request_t::direction_e::DeviceToHost;
    reply.data = {7, 8};
    std::array<uint8_t, 3> out{9, 9, 9};
    EXPECT_EQ(io->control_request(request, data, 2, out.data(), out.size(), returned), Success);
    EXPECT_THAT(block, ElementsAre(0xA1, 3, 0x34, 0x12, 0x78, 0x56));
    EXPECT_THAT(out, ElementsAre(7, 8, 0));
    EXPECT_EQ(returned, 2u);

    reply = {ERROR_CRC};
    EXPECT_EQ(io->control_request(request, nullptr, 0, out.data(), out.size(), returned), IoCRCError);
    EXPECT_TRUE(logged("failed [IoCRCError], bmRequestType: 0xa1, bRequest: 0x03, wValue: 0x1234, wIndex: 0x5678"));
    EXPECT_EQ(io->reset_device(), IoCRCError);
    EXPECT_EQ(code, 0x220018u);
}

TEST_F(PUSBIOTest, AControlRequestThatTheDeviceDoesNotAnswerIsTakenBackAfterTwoSeconds) {
    const auto io = open();
    reply = {ERROR_IO_PENDING};
    const auto start = std::chrono::steady_clock::now();
    auto outcome = std::async(std::launch::async, [&] {
        std::array<uint8_t, 2> out{};
        uint32_t returned = 0;
        return io->control_request({.direction = usb_request_t::direction_e::DeviceToHost}, nullptr, 0, out.data(),
                                   out.size(), returned);
    });
    if (outcome.wait_for(test::kPatience) != std::future_status::ready) {
        ADD_FAILURE() << "the request has not been taken back";
        desk.unplug(headset);
    }
    EXPECT_EQ(outcome.get(), IoTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(logged("perform_async_io: ioctl timeout [2000 ms], canceling I/O request..."));
}

TEST_F(PUSBIOTest, OnlyAWholeConfigurationDescriptorIsAccepted) {
    const auto io = open();
    std::vector<uint8_t> descriptor;
    reply.data = {9, 2, 11, 0, 1, 1, 0, 0x80, 50, 2, 0x21};
    EXPECT_EQ(io->get_configuration_descriptor(descriptor), Success);
    EXPECT_EQ(descriptor, reply.data);
    EXPECT_EQ(code, 0x220010u);

    const std::pair<sim::Bytes, const char*> malformed[] = {
        {{9, 2, 8, 0, 1, 1, 0, 0x80}, "too small [8]"},
        {{9, 4, 9, 0, 1, 1, 0, 0x80, 50}, "type is not Configuration [9,  0x4]"},
        {{8, 2, 9, 0, 1, 1, 0, 0x80, 50}, "type is not Configuration [8,  0x2]"},
        {{9, 2, 9, 1, 1, 1, 0, 0x80, 50}, "config size does not match (9 vs 265)"},
    };
    for (const auto& [bytes, text] : malformed) {
        reply.data = bytes;
        EXPECT_EQ(io->get_configuration_descriptor(descriptor), IoBadDescriptor);
        EXPECT_TRUE(logged(text));
    }
    reply = {ERROR_DEVICE_REMOVED};
    EXPECT_EQ(io->get_configuration_descriptor(descriptor), DeviceRemoved);
}

TEST_F(PUSBIOTest, AnyOtherInterfaceIsRefused) {
    EXPECT_EQ(test::thrown_by([&] { PUSBIO(path, 0xFE, 0x02); }), "1000 PUSBIO on Windows only supports DFU interface");
}

}  // namespace
}  // namespace norv::ruvo::windows
