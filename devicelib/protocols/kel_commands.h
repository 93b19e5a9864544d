// The seven commands of a lighting device. Each record lists its fields in wire order, behind the header.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "devicelib/protocols/kel_request_response.h"

namespace norv::ruvo::kel {

enum class led_mode_e : uint8_t { Off = 0, On = 1, Flash = 2, Breath = 3 };
enum class play_mode_e : uint8_t { Stop = 0, Repeat = 1, Timed = 3 };

struct DeviceInfoRequest : KelRequestResponse::Request {
    DeviceInfoRequest() : Request(command_e::DeviceInfo, 3) {}
};

struct DeviceInfoResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t version_patch = 0;
    uint8_t version_minor = 0;
    uint8_t version_major = 0;
    color_t color;
    color_t color2;
    led_mode_e led_mode{};
    uint32_t led_duration = 0;
    uint32_t breath_duration = 0;  ///< Shares its bytes with the next two; `led_mode` says which are meant.
    uint16_t on_time = 0;
    uint16_t off_time = 0;
    uint8_t ringtone = 0;
    play_mode_e play_mode{};
    uint32_t ring_duration = 0;
    uint8_t volume = 0;
    std::set<uint8_t> flags;  ///< The numbers of the bits that are set; only bit 0 is defined.
    bool received_invalid_command = false;
    std::wstring serial_number;
};

/// Times that the device cannot take are logged and clamped when the request is written.
struct LedLightsRequest : KelRequestResponse::Request {
    LedLightsRequest(color_t first, color_t second, led_mode_e led_mode);
    LedLightsRequest(color_t first, color_t second, led_mode_e led_mode, uint32_t flash_duration,
                     std::chrono::milliseconds on, std::chrono::milliseconds off);
    LedLightsRequest(color_t first, color_t second, led_mode_e led_mode, std::chrono::milliseconds breath);

    OutputStream& serialize(OutputStream& out) const override;

    color_t color;
    color_t color2;
    led_mode_e mode;
    uint32_t duration = 0;
    std::chrono::milliseconds on_time{};          ///< Flash only.
    std::chrono::milliseconds off_time{};         ///< Flash only.
    std::chrono::milliseconds breath_duration{};  ///< Breath only.
};

struct LedLightsResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t status = 0;
};

struct PlayRingtoneRequest : KelRequestResponse::Request {
    PlayRingtoneRequest(uint8_t tone, play_mode_e mode, uint32_t duration_ms = 0);

    /// A time that does not fit the field is logged and clamped.
    PlayRingtoneRequest(uint8_t tone, play_mode_e mode, std::chrono::milliseconds time);

    OutputStream& serialize(OutputStream& out) const override;

    uint8_t ringtone;
    play_mode_e play_mode;
    uint32_t duration;
};

struct PlayRingtoneResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t status = 0;
};

struct SetVolumeRequest : KelRequestResponse::Request {
    explicit SetVolumeRequest(uint8_t level) : Request(command_e::SetVolume, 4), volume(level) {}

    OutputStream& serialize(OutputStream& out) const override { return Request::serialize(out).write(volume); }

    uint8_t volume;
};

struct SetVolumeResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t volume = 0;
    uint8_t status = 0;
};

// The remaining three transfer firmware. What their `tag` bytes and `value` fields mean is the device's business.

struct TransmitDataRequest : KelRequestResponse::Request {
    using data_t = std::array<uint8_t, 60>;

    /// With this tag the exchange does not drain first, and takes the first answer for its own.
    static constexpr uint8_t no_drain_tag = 0xFF;

    TransmitDataRequest(uint8_t block_tag, const data_t& bytes)
        : Request(command_e::TransmitData, 64), tag(block_tag), data(bytes) {}

    OutputStream& serialize(OutputStream& out) const override { return Request::serialize(out).write(tag, data); }

    uint8_t tag;
    data_t data;
};

struct TransmitDataResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t tag = 0;
    uint32_t value = 0;
};

struct ChecksumRequest : KelRequestResponse::Request {
    ChecksumRequest(uint8_t block_tag, uint32_t argument)
        : Request(command_e::Checksum, 8), tag(block_tag), value(argument) {}

    OutputStream& serialize(OutputStream& out) const override { return Request::serialize(out).write(tag, value); }

    uint8_t tag;
    uint32_t value;
};

struct ChecksumResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t tag = 0;
    uint32_t checksum = 0;
};

struct UpgradeFirmwareRequest : KelRequestResponse::Request {
    UpgradeFirmwareRequest() : Request(command_e::UpgradeFirmware, 3) {}
};

struct UpgradeFirmwareResponse : KelRequestResponse::Response {
    InputStream& deserialize(InputStream& in) override;

    uint8_t tag = 0;
};

using DeviceInfo = Command<DeviceInfoRequest, DeviceInfoResponse>;
using LedLights = Command<LedLightsRequest, LedLightsResponse>;
using PlayRingtone = Command<PlayRingtoneRequest, PlayRingtoneResponse>;
using SetVolume = Command<SetVolumeRequest, SetVolumeResponse>;
using TransmitData = Command<TransmitDataRequest, TransmitDataResponse>;
using Checksum = Command<ChecksumRequest, ChecksumResponse>;
using UpgradeFirmware = Command<UpgradeFirmwareRequest, UpgradeFirmwareResponse>;

}  // namespace norv::ruvo::kel
