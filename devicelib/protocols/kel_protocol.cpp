#include "devicelib/protocols/kel_protocol.h"

#include "devicelib/base/log.h"

namespace norv::ruvo::kel {
namespace {

constexpr bool with_flush = true;
constexpr bool without_flush = false;

}  // namespace

/// For the commands whose answer tells nothing but success or failure.
template <class Kind>
result_e Protocol::send(const Kind& command, bool flush) {
    typename Kind::Response response;
    return command.send_command(*this, response, flush);
}

result_e Protocol::get_serial_number(std::wstring& serial) {
    DeviceInfo::Response info;
    const result_e result = get_device_info(info);
    if (result == result_e::Success) {
        serial = info.serial_number;
    }
    return result;
}

result_e Protocol::get_firmware_version(FirmwareVersion& version) {
    DeviceInfo::Response info;
    const result_e result = get_device_info(info);
    if (result == result_e::Success) {
        version = FirmwareVersion::three_part(info.version_major, info.version_minor, info.version_patch);
    }
    return result;
}

result_e Protocol::set_led_lights(const LedLights::Request& request) {
    return send(LedLights(request), with_flush);
}

result_e Protocol::play_ringtone(const PlayRingtone::Request& request) {
    return send(PlayRingtone(request), with_flush);
}

result_e Protocol::set_volume(const SetVolume::Request& request) {
    return send(SetVolume(request), with_flush);
}

result_e Protocol::get_checksum(const Checksum::Request& request, uint32_t& checksum) {
    Checksum::Response response;
    const result_e result = Checksum(request).send_command(*this, response, without_flush);
    if (result == result_e::Success) {
        checksum = response.checksum;
    }
    return result;
}

result_e Protocol::transmit_data(const TransmitData::Request& request) {
    return send(TransmitData(request), request.tag != TransmitData::Request::no_drain_tag);
}

result_e Protocol::upgrade_firmware() {
    return send(UpgradeFirmware(), without_flush);
}

result_e Protocol::get_device_info(DeviceInfo::Response& info) {
    const result_e result = device_info_.send_command(*this, info, with_flush);
    if (result == result_e::Success && info.received_invalid_command) {
        log_error(L"KEL device received an invalid command");
    }
    return result;
}

}  // namespace norv::ruvo::kel
