// A light's responses, through the exchange and the decoder of each command.
// Input: for each command its index in `kCommands`, then the transfers of its exchange.

#include <iterator>
#include <memory>

#include "devicelib/protocols/kel_protocol.h"
#include "tests/fuzz/device_log.h"
#include "tests/fuzz/scripted_io.h"

namespace fuzz {
namespace {

namespace kel = norv::ruvo::kel;

constexpr std::size_t kBlockSize = 64;

// Throws `std::out_of_range` when the block is too short, so a command that accepts a block
// without the byte looked up here ends in a finding.
std::uint8_t at(const std::string& block, std::size_t offset) {
    return static_cast<std::uint8_t>(block.at(offset));
}

// The text starts out as a marker, so a failed call that still writes to it is noticed. After a
// success the last block must hold the serial from byte 44 up to the first NUL or the block's end.
// Going through unsigned bytes widens 0x80 to 0x80 and not to a negative character.
result_e read_serial_number(kel::Protocol& protocol, const ScriptedIO& io) {
    std::wstring serial = L"untouched";
    const result_e result = protocol.get_serial_number(serial);
    std::wstring expected = L"untouched";
    if (result == result_e::Success) {
        const std::vector<std::uint8_t> text = to_block(io.received.back().substr(44).c_str());
        expected.assign(text.begin(), text.end());
    }
    FUZZ_CHECK(serial == expected);
    return result;
}

// Bytes 3, 4 and 5 of the response are the parts from last to first: 1, 2, 3 reads as "3.2.1".
// `part` runs only after a success, since `received` may be empty otherwise.
result_e read_version(kel::Protocol& protocol, const ScriptedIO& io) {
    norv::ruvo::FirmwareVersion version;
    const result_e result = protocol.get_firmware_version(version);
    const auto part = [&](std::size_t offset) { return std::to_wstring(at(io.received.back(), offset)); };
    FUZZ_CHECK(version.to_string() == (result == result_e::Success ? part(5) + L'.' + part(4) + L'.' + part(3) : L""));
    return result;
}

// Compares memory with memory: the four bytes from offset 4 must arrive unchanged. On failure the
// initial 1 must survive, which is {1, 0, 0, 0} in little-endian order.
result_e read_checksum(kel::Protocol& protocol, const ScriptedIO& io) {
    std::uint32_t checksum = 1;
    const result_e result = protocol.get_checksum({0, 0}, checksum);
    FUZZ_CHECK(value(checksum) ==
               (result == result_e::Success ? io.received.back().substr(4, 4) : bytes({1, 0, 0, 0})));
    return result;
}

struct Command {
    std::uint8_t code;
    // Whether the seeds script two reads ahead of the write: a stray response and then a timeout.
    bool drains;
    std::size_t status_at;  ///< 0 for a response without a status.
    result_e (*send)(kel::Protocol&, const ScriptedIO&);

    // A short block never confirms, as `received` keeps the report without padding. With a status
    // at byte 3, a full block that starts 1, 4, 2, 0 confirms code 2, while 1, 3, 2, 0 does not,
    // because byte 1 is below 4.
    bool is_confirmed_by(const std::string& block) const {
        return block.size() == kBlockSize && at(block, 2) == code &&
               (status_at == 0 || (at(block, 1) >= 4 && at(block, status_at) == 0));
    }
};

// An input picks its command by position, so reordering or adding entries changes what existing
// inputs mean. The first two send the same code and differ in the decoder.
constexpr Command kCommands[] = {
    {1, true, 0, read_serial_number},
    {1, true, 0, read_version},
    {2, true, 3,
     [](auto& protocol, auto&) {
         return protocol.set_led_lights({{}, {}, kel::led_mode_e::On});
     }},
    {4, true, 3,
     [](auto& protocol, auto&) {
         return protocol.play_ringtone({0, kel::play_mode_e::Stop});
     }},
    {5, true, 0,
     [](auto& protocol, auto&) {
         return protocol.transmit_data({0, {}});
     }},
    {6, false, 0, read_checksum},
    {7, false, 0, [](auto& protocol, auto&) { return protocol.upgrade_firmware(); }},
    {8, true, 4, [](auto& protocol, auto&) { return protocol.set_volume(kel::SetVolume::Request(3)); }},
};

}  // namespace

void run(Input input) {
    check_device_log();
    // The channel keeps a reference to `input`, so its transfers use up the same bytes from which
    // the loop picks the next command.
    const auto io = std::make_shared<ScriptedIO>(input, kBlockSize);
    kel::Protocol protocol(io);
    while (!input.empty()) {
        const Command& command = kCommands[input.byte() % std::size(kCommands)];
        io->written.clear();
        io->received.clear();
        bool succeeded = false;
        try {
            succeeded = command.send(protocol, *io) == result_e::Success;
        } catch (const norv::ruvo::ruvo_exception& error) {
            FUZZ_CHECK(error.get_code() == result_e::DeviceRemoved && io->last_result == result_e::DeviceRemoved);
        }

        // A request is never repeated, and succeeds just when the light has confirmed it since.
        FUZZ_CHECK(io->written.size() <= 1);
        // A write empties `received`, so after one it holds replies only. Without one it may still
        // hold drained reports, which is why `sent` is asked first.
        const bool sent = !io->written.empty();
        FUZZ_CHECK(!sent || (at(io->written[0], 2) == command.code && io->received.size() <= 25));
        // Holds in both directions: the last block must confirm a success, and a confirming last
        // block must not be reported as a failure.
        FUZZ_CHECK(succeeded == (sent && !io->received.empty() && command.is_confirmed_by(io->received.back())));
    }
}

std::vector<std::string> seeds() {
    const auto response = [](std::uint8_t length, std::uint8_t code, std::uint8_t status) {
        // 5 bytes, 39 zeros and 20 characters make the 64 of a full block, with the serial at byte
        // 44. The status is written twice to suit commands that have it at byte 3 or at byte 4.
        return incoming(bytes({1, length, code, status, status}) + std::string(39, '\0') + "SERIAL0123456789ABCD");
    };
    const std::string stray = response(64, 9, 0);
    std::vector<std::string> inputs;
    for (std::uint8_t index = 0; index < std::size(kCommands); ++index) {
        const Command& command = kCommands[index];
        const std::string drained = command.drains ? stray + bytes({ScriptedIO::TimedOut}) : "";
        const std::string sent = bytes({index}) + drained + bytes({ScriptedIO::Done});
        inputs.push_back(sent + stray + response(64, command.code, 0));
        inputs.push_back(sent + response(3, command.code, 0));
        for (const std::uint8_t status : {0, 1, 2, 3}) {
            inputs.push_back(sent + response(4, command.code, status));
        }
    }
    return inputs;
}

}  // namespace fuzz
