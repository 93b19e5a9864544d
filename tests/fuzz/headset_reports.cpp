// A headset's input reports, through the call-control channel and the parser.
// Input: the report length, the predefined and the declared report id, whether the bits are shifted, then transfers.

#include <memory>

#include "devicelib/base/exception.h"
#include "devicelib/protocols/hid_call_control.h"
#include "headset/input_report_parser.h"
#include "tests/fuzz/device_log.h"
#include "tests/fuzz/scripted_io.h"

namespace fuzz {
namespace {

using Bit = norv::ruvo::CallControl::Input;
using wendle::InputEvent;

/// Follows the events as the headset object would, and holds them against the bytes that they came from.
class CheckedParser {
public:
    void parse(std::uint8_t bits) {
        const std::vector<InputEvent> events = parser_.Parse(bits);
        int released = 0;
        for (const auto& [input, state] : events) {
            if (input == Bit::HookSwitch) {
                FUZZ_CHECK(state != off_hook_ && events.front().first == input);
                FUZZ_CHECK(!state || events.size() == 1);
                off_hook_ = state;
            } else {
                released += static_cast<int>(input);
            }
        }
        // Each button fires once, when it is let go. Only an off-hook may lag, and only beside such a release.
        FUZZ_CHECK(released == (previous_ & ~bits & 0x1E));
        FUZZ_CHECK(off_hook_ == ((bits & 0x01) != 0) || (!off_hook_ && released != 0));
        previous_ = bits;
    }

private:
    wendle::CInputReportParser parser_{nullptr};
    std::uint8_t previous_ = 0;
    bool off_hook_ = false;
};

void read_reports(norv::ruvo::CallControl& channel, ScriptedIO& io, Input& input, std::uint8_t id, bool shifted) {
    const auto is_ours = [id](const std::string& report) {
        return report.size() >= 2 && static_cast<std::uint8_t>(report[0]) == id;
    };
    CheckedParser parser;
    while (!input.empty()) {
        constexpr std::uint8_t kUntouched = 0xA5;
        std::uint8_t bits = kUntouched;
        io.received.clear();
        const result_e result = channel.receive_input(bits, {});

        // No report of ours is passed over, and no other is taken for one.
        const auto ours = std::count_if(io.received.begin(), io.received.end(), is_ours);
        if (result != result_e::Success) {
            FUZZ_CHECK(result == io.last_result && ours == 0 && bits == kUntouched);
            continue;
        }
        FUZZ_CHECK(ours == 1 && is_ours(io.received.back()));
        FUZZ_CHECK(bits == static_cast<std::uint8_t>(io.received.back()[1]) >> (shifted ? 1 : 0));
        parser.parse(bits);
    }
}

}  // namespace

void run(Input input) {
    check_device_log();
    const std::uint8_t length = input.byte();
    const std::uint8_t predefined_id = input.byte();
    auto owned_io = std::make_unique<ScriptedIO>(input, length);
    ScriptedIO& io = *owned_io;
    io.declared_report_id = input.byte();
    const bool shifted = input.flag();

    const std::uint8_t id = predefined_id != 0 ? predefined_id : io.declared_report_id;
    const bool usable = id != 0 && length >= 2;
    try {
        norv::ruvo::CCallControl channel(std::move(owned_io), predefined_id, predefined_id, shifted);
        FUZZ_CHECK(usable);
        read_reports(channel, io, input, id, shifted);

        channel.send_output(0x03, {});
        FUZZ_CHECK(io.written == std::vector{bytes({id, 0x03}) + std::string(length - 2, '\0')});
    } catch (const norv::ruvo::ruvo_exception& error) {
        FUZZ_CHECK(!usable && error.get_code() == result_e::DeviceUnsupported);
    }
}

std::vector<std::string> seeds() {
    std::string reports = incoming(bytes({9, 0xFF})) + incoming(bytes({2}));
    for (const std::uint8_t bits : {0x01, 0x09, 0x01, 0x1F, 0x00, 0x04, 0x01, 0x01}) {
        reports += incoming(bytes({2, bits}));
    }
    return {bytes({2, 2, 2, 0}) + reports, bytes({8, 0, 2, 1}) + reports};
}

}  // namespace fuzz
