#include "devicelib/protocols/kel_commands.h"

#include <algorithm>
#include <limits>

#include "devicelib/base/log.h"

namespace norv::ruvo::kel {
namespace {

using std::chrono::milliseconds;

/// The header and one byte.
constexpr uint8_t min_status_length = 4;

/// The range of a field that holds milliseconds, with the log lines for a time outside it.
template <class Field>
struct time_limits_t {
    Field minimum;
    const wchar_t* too_short;
    const wchar_t* too_long;

    Field clamp(milliseconds time) const { return limit_below(limit_above(time)); }

    // The two halves of `clamp`, for when the upper limits of several fields come first.
    milliseconds limit_above(milliseconds time) const {
        constexpr Field maximum = std::numeric_limits<Field>::max();
        if (time > milliseconds(maximum)) {
            log_error(too_long, maximum);
            return milliseconds(maximum);
        }
        return time;
    }
    Field limit_below(milliseconds time) const {
        if (time < milliseconds(minimum)) {
            log_error(too_short);
            return minimum;
        }
        return static_cast<Field>(time.count());
    }
};

constexpr time_limits_t<uint16_t> on_time_limits{20, L"KEL flash on time must be >= 20 ms",
                                                 L"KEL flash on time exceeds limit: {} ms"};
constexpr time_limits_t<uint16_t> off_time_limits{20, L"KEL flash off time must be >= 20 ms",
                                                  L"KEL flash off time exceeds limit: {} ms"};
constexpr time_limits_t<uint32_t> breath_limits{0, L"KEL breath duration must be positive, >= 0 ms",
                                                L"KEL breath duration exceeds limit: {} ms"};
constexpr time_limits_t<uint32_t> ring_limits{0, L"KEL Play Ringtone duration must be positive, >= 0 ms",
                                              L"KEL Play Ringtone duration exceeds limit: {} ms"};

void require(bool condition, result_e code, const wchar_t* message) {
    if (!condition) {
        throw kel_request_exception(code, message);
    }
}

}  // namespace

InputStream& DeviceInfoResponse::deserialize(InputStream& in) {
    read_header(in);
    require(header.command == command_e::DeviceInfo, result_e::CommandUnexpectedPacket,
            L"DeviceInfo: Unexpected reply received");

    in.read(version_patch, version_minor, version_major, color, color2, led_mode, led_duration);
    if (led_mode == led_mode_e::Breath) {
        in.read(breath_duration);
    } else {
        in.read(on_time, off_time);
    }
    uint8_t flag_bits = 0;
    uint8_t invalid_command = 0;
    std::array<uint8_t, 20> serial{};
    in.read(ringtone, play_mode, ring_duration, volume, flag_bits, invalid_command).skip(14).read(serial);

    if ((flag_bits & 0x01) != 0) {
        flags.insert(0);
    }
    received_invalid_command = invalid_command == 1;
    serial_number.assign(serial.begin(), std::find(serial.begin(), serial.end(), 0));
    return in;
}

// The length byte says 18 in every mode, although a breath duration reaches four (zero) bytes further.
LedLightsRequest::LedLightsRequest(color_t first, color_t second, led_mode_e led_mode)
    : Request(command_e::LedLights, 18), color(first), color2(second), mode(led_mode) {}

LedLightsRequest::LedLightsRequest(color_t first, color_t second, led_mode_e led_mode, uint32_t flash_duration,
                                   milliseconds on, milliseconds off)
    : LedLightsRequest(first, second, led_mode) {
    duration = flash_duration;
    on_time = on;
    off_time = off;
}

LedLightsRequest::LedLightsRequest(color_t first, color_t second, led_mode_e led_mode, milliseconds breath)
    : LedLightsRequest(first, second, led_mode) {
    breath_duration = breath;
}

OutputStream& LedLightsRequest::serialize(OutputStream& out) const {
    Request::serialize(out).write(color, color2, mode, duration);
    if (mode == led_mode_e::Flash) {
        // Both times are checked against their upper limits first, so that the log tells those first.
        const milliseconds on = on_time_limits.limit_above(on_time);
        const milliseconds off = off_time_limits.limit_above(off_time);
        out.write(on_time_limits.limit_below(on)).write(off_time_limits.limit_below(off));
    } else if (mode == led_mode_e::Breath) {
        out.write(uint64_t{breath_limits.clamp(breath_duration)});
    }
    return out;
}

InputStream& LedLightsResponse::deserialize(InputStream& in) {
    read_header(in);
    require(header.length >= min_status_length, result_e::CommandInvalidPacket,
            L"Set LED light failed: Invalid reply packet received");
    require(header.command == command_e::LedLights, result_e::CommandUnexpectedPacket,
            L"Set LED light failed: Unexpected reply received");
    in.read(status);
    require(status != 1, result_e::CommandFailed, L"Set LED light failed: Device reports mode unsupported by device");
    require(status == 0, result_e::CommandFailed, L"Set LED light failed: unknown error");
    return in;
}

PlayRingtoneRequest::PlayRingtoneRequest(uint8_t tone, play_mode_e mode, uint32_t duration_ms)
    : Request(command_e::PlayRingtone, 9), ringtone(tone), play_mode(mode), duration(duration_ms) {}

PlayRingtoneRequest::PlayRingtoneRequest(uint8_t tone, play_mode_e mode, milliseconds time)
    : PlayRingtoneRequest(tone, mode, ring_limits.clamp(time)) {}

OutputStream& PlayRingtoneRequest::serialize(OutputStream& out) const {
    return Request::serialize(out).write(ringtone, play_mode, duration);
}

InputStream& PlayRingtoneResponse::deserialize(InputStream& in) {
    read_header(in);
    require(header.length >= min_status_length, result_e::CommandInvalidPacket,
            L"Play Ringtone failed: Invalid packet received");
    require(header.command == command_e::PlayRingtone, result_e::CommandUnexpectedPacket,
            L"PlayRingtone: Unexpected reply received");
    in.read(status);
    require(status != 1, result_e::CommandFailed, L"Play Ringtone failed: Ringtone is invalid");
    require(status != 2, result_e::CommandFailed, L"Play Ringtone failed: Device reports unsupported mode");
    require(status == 0, result_e::CommandFailed, L"Play Ringtone failed: unknown error");
    return in;
}

InputStream& SetVolumeResponse::deserialize(InputStream& in) {
    read_header(in).read(volume);
    require(header.length >= min_status_length, result_e::CommandInvalidPacket, L"Set Volume: Invalid packet received");
    require(header.command == command_e::SetVolume, result_e::CommandUnexpectedPacket,
            L"SetVolume: Unexpected reply received");
    in.read(status);
    require(status == 0, result_e::CommandFailed, L"Set Volume: returned unexpected error");
    return in;
}

InputStream& TransmitDataResponse::deserialize(InputStream& in) {
    read_header(in).read(tag, value);
    require(header.command == command_e::TransmitData, result_e::FirmwareUpdateInterruptedByOtherRequests,
            L"TransmitData: Unexpected reply received");
    return in;
}

InputStream& ChecksumResponse::deserialize(InputStream& in) {
    read_header(in).read(tag, checksum);
    require(header.command == command_e::Checksum, result_e::FirmwareUpdateInterruptedByOtherRequests,
            L"Checksum: Unexpected reply received");
    return in;
}

InputStream& UpgradeFirmwareResponse::deserialize(InputStream& in) {
    read_header(in).read(tag);
    require(header.command == command_e::UpgradeFirmware, result_e::FirmwareUpdateInterruptedByOtherRequests,
            L"UpgradeFirmware: Unexpected reply received");
    return in;
}

}  // namespace norv::ruvo::kel
