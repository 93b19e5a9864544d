#include "devicelib/protocols/kel_device.h"

#include <mutex>
#include <utility>

#include "devicelib/base/log.h"
#include "devicelib/model/creators.h"
#include "devicelib/protocols/kel_busylight.h"

namespace norv::ruvo {
namespace {

constexpr usage_t kel_usage{0xFF00, 0x0001};

}  // namespace

std::shared_ptr<CDevice> make_kel_device(std::weak_ptr<EnumerationDeviceInterface> enumerator,
                                         const hardware_id_t& id) {
    return std::make_shared<KelDevice>(std::move(enumerator), id);
}

KelDevice::KelDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id)
    : CDevice(std::move(enumerator), id, device_family_e::Kel, audio_option_e::WithoutAudio, device_connection_e::USB) {
}

callcontrol_features_t KelDevice::get_callcontrol_features() const {
    return {};
}

std::unique_ptr<Busylight> KelDevice::create_busylight_interface() {
    return std::make_unique<CBusylight>(std::static_pointer_cast<KelDevice>(shared_from_this()));
}

void KelDevice::release_io() {
    CDevice::release_io();
    const std::lock_guard lock(io_mutex());
    if (const auto protocol = std::exchange(protocol_, nullptr)) {
        protocol->cancel();
    }
}

void KelDevice::query_details() {
    const auto protocol = get_protocol();
    query_serial(*protocol);
    query_firmware_version(*protocol);
}

std::shared_ptr<kel::Protocol> KelDevice::get_protocol() {
    const std::lock_guard lock(io_mutex());
    if (!protocol_) {
        protocol_ = std::make_shared<kel::Protocol>(create_kel_io());
    }
    return protocol_;
}

std::wstring KelDevice::mask_serial(const std::wstring& serial) {
    if (serial.size() < 5) {
        return serial;
    }
    return serial.substr(0, serial.size() < 16 ? 0 : 6) + L"****" + serial.substr(serial.size() - 4);
}

std::unique_ptr<RawDeviceIO> KelDevice::create_kel_io() {
    return create_raw_interface_by_usage(kel_usage);
}

void KelDevice::query_serial(kel::Protocol& protocol) {
    std::wstring serial;
    if (const result_e result = protocol.get_serial_number(serial); result != result_e::Success) {
        log_error(L"KelDevice::query_details: could not query kel serial, error: {}", result);
        return;
    }
    details().set_protocol_serial(serial, [this](const std::wstring& candidate) {
        const bool valid = validate_serial_number(candidate);
        if (!valid) {
            log_error(L"KelDevice::query_details: kel serial '{}' via protocol does not pass validation",
                      mask_serial(candidate));
        }
        return valid;
    });
}

void KelDevice::query_firmware_version(kel::Protocol& protocol) {
    FirmwareVersion version;
    if (const result_e result = protocol.get_firmware_version(version); result != result_e::Success) {
        log_error(L"KelDevice::query_details: could not query fw version, error: {}", result);
        return;
    }
    details().set_firmware_version(version);
}

}  // namespace norv::ruvo
