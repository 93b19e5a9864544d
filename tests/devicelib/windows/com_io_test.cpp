/*
 * Opens a simulated serial port through ComIO and checks the line settings it leaves behind, the
 * bytes it carries and the errors it throws when configuring fails. The fixture keeps hold of the
 * simulated port, so a test can fill its state beforehand and inspect it afterwards, while ComIO
 * reaches the same port only through its interface path.
 */
#include "devicelib/windows/com_io.h"

#include <array>
#include <bit>
#include <cstring>

#include "devicelib/windows/interface_enumerator.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/devicelib/windows/machine_fixture.h"
#include "tests/sim/windows/serial_port.h"
#include "tests/support/wait.h"

namespace norv::ruvo::windows {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class ComIOTest : public test::MachineTest {
protected:
    /// The bit fields that follow the baud rate.
    DWORD flags() const {
        // The fields start at byte 8 of a DCB, after the two DWORDs for length and baud rate. They
        // are copied out as a whole because the address of a bit field cannot be taken.
        DWORD bits = 0;
        std::memcpy(&bits, reinterpret_cast<const char*>(&port->line) + 8, sizeof(bits));
        return bits;
    }

    const std::shared_ptr<sim::SerialPort> port = std::make_shared<sim::SerialPort>();
    // Declared after the port because the initializer hands the port to the simulated driver.
    const std::wstring path =
        machine.add_function(*desk.plug_headset(), L"Ports", sim::kSerialClass, sim::serial_driver(port));
};

TEST_F(ComIOTest, TheLineIsConfiguredWhateverItWasBefore) {
    // Filling with zeros and then with ones shows which settings ComIO writes and which it leaves
    // alone: a written one reads the same in both passes, while EofChar keeps the filling.
    for (const int filling : {0x00, 0xFF}) {
        std::memset(&port->line, filling, sizeof(port->line));
        std::memset(&port->timeouts, filling, sizeof(port->timeouts));
        // A port holds only what it could be set to.
        port->line.XonChar = 0x11;
        // The filling would make XON and XOFF equal, which SetCommState does not accept.
        port->line.XoffChar = 0x13;
        const ComIO io(path, 64);

        const DCB& line = port->line;
        EXPECT_THAT((std::array<DWORD, 4>{line.BaudRate, line.ByteSize, line.Parity, line.StopBits}),
                    ElementsAre(115200, 8, 0, 0));
        // The mask drops the upper 17 bits, which are reserved in a DCB.
        EXPECT_EQ(flags() & 0x7FFF, 0x1097u);
        EXPECT_EQ(static_cast<uint8_t>(line.EofChar), filling);
        EXPECT_EQ(line.XonChar, 0x11);
        // A read ends after a gap of 20 ms between two bytes. The four zeros set no limit on a
        // whole read or write, so that limit has to come from the timeout passed to each call.
        EXPECT_THAT((std::bit_cast<std::array<DWORD, 5>>(port->timeouts)), ElementsAre(20, 0, 0, 0, 0));
    }
}

TEST_F(ComIOTest, ThePortsInterfaceGivesAChannelThatCarriesBytes) {
    const auto serial = InterfaceEnumerator::create_interface_by_path(path, device_iface_kind_e::com_device, true);
    EXPECT_EQ(serial->query_hardware_id().product_name, L"Velk Headset");
    const auto io = dynamic_cast<com_interface_t&>(*serial).create_com_io(4);
    EXPECT_EQ(io->get_input_report_length(), 4u);
    EXPECT_EQ(io->get_output_report_length(), 0u);

    // Eight data bits come back whole, and a read ends once the line has fallen silent, not only when it is full.
    std::array<uint8_t, 4> bytes{0x81, 0xFF, 0x7E, 4};
    size_t count = 0;
    EXPECT_EQ(io->send_data(bytes.data(), 3, count, test::kPatience), result_e::Success);
    EXPECT_EQ(io->recv_data(bytes.data(), 4, count, test::kPatience), result_e::Success);
    EXPECT_EQ(count, 3u);
    // The fourth byte held 4 before the read, so the part of the buffer beyond the received bytes
    // is cleared.
    EXPECT_THAT(bytes, ElementsAre(0x81, 0xFF, 0x7E, 0));
    EXPECT_EQ(io->recv_data(bytes.data(), 4, count, 1ms), result_e::IoTimedOut);
}

TEST_F(ComIOTest, APortThatCannotBeConfiguredIsInaccessibleAndClosedAgain) {
    for (const auto& [function, text] : {std::pair{"GetCommState", "GetComState: failed to query COM state"},
                                         {"SetCommState", "SetCommState: failed to set COM state"},
                                         {"SetCommTimeouts", "SetCommTimeouts: failed to set COM timeouts"}}) {
        // The failure must be used up by the end of its pass, since the next pass has to get as
        // far as the next function.
        machine.calls.fail(function, ERROR_GEN_FAILURE);
        const std::string thrown = test::thrown_by([&] { ComIO(path, 64); });
        EXPECT_THAT(thrown, testing::StartsWith(std::string("1006 ComIO::ComIO::") + text));
        // ERROR_GEN_FAILURE is 31, printed as 0x1f.
        EXPECT_THAT(thrown, testing::EndsWith("(0x1f)"));
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
