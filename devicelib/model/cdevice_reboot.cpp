// How a device object lasts through a planned reboot of its device, and recognises it afterwards.

#include <algorithm>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/io/os_interface.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/model/enumerator_event.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {
namespace {

ruvo_exception did_not_return(std::chrono::milliseconds timeout) {
    return {result_e::DeviceDidNotReturn,
            format_text(L"Device did not reappear within the {} timeout after a planned reboot", timeout)};
}

bool is_same_product(const usb_id_t& a, const usb_id_t& b) {
    return a.vendor_id == b.vendor_id && a.product_id == b.product_id;
}

}  // namespace

bool CDevice::wait_for_fwu_reboot(const std::chrono::milliseconds& timeout, fwu_reboot_expectation_e expectation) {
    log_information(L"Waiting for up to {} for device to return...", timeout);
    const std::optional<reboot_reason_e> reason = returned_state_.reboot_reason();
    const auto notify = [&](device_notification_e for_settings, device_notification_e for_update) {
        if (reason == reboot_reason_e::Settings) {
            send_event(enumerator_event_t(for_settings));
        } else if (reason == reboot_reason_e::FirmwareUpdate) {
            send_event(enumerator_event_t(for_update));
        }
    };

    notify(device_notification_e::DeviceRebootingForSettings, device_notification_e::DeviceRebootingForUpdate);
    release_io();
    if (returned_state_.wait_for_return(timeout)) {
        notify(device_notification_e::DeviceRebootedForSettings, device_notification_e::DeviceRebootedForUpdate);
        return true;
    }

    bool still_there = false;
    for_each_interface([&still_there](os_interface_t& os_interface) { still_there |= os_interface.is_monitored(); });
    if (still_there && expectation != fwu_reboot_expectation_e::MayNotReboot) {
        throw ruvo_exception(
            result_e::DeviceNotRebooted,
            format_text(L"Device did not reboot within the {} timeout after a planned reboot was scheduled", timeout));
    }
    if (!still_there && expectation != fwu_reboot_expectation_e::MayNotReturn) {
        throw did_not_return(timeout);
    }
    return false;
}

void CDevice::await_planned_reboot(const std::chrono::milliseconds& timeout) {
    if (wait_for_fwu_reboot(timeout, fwu_reboot_expectation_e::MayNotReturn)) {
        return;
    }
    if (const auto enumerator = enumerator_.lock()) {
        enumerator->check_and_cleanup_removed_device(shared_from_this());
    }
    throw did_not_return(timeout);
}

void CDevice::device_returned(const hardware_id_t& id) {
    log_information(L"CDevice::device_returned: signal any waiting threads that device has returned");
    details_.update_hardware_id(id, serial_validator());
    returned_state_.signal_return();
}

void CDevice::detect_returned_device(const hardware_id_t& id, returned_device_status_t& status) {
    log_information(L"CDevice::detect_returned_device: check if this is the same device after reboot");
    log_information(L"CDevice::detect_returned_device: USB ID is: {:#06x}/{:#06x}/{:#06x}; USB serial: '{}'",
                    id.vendor_id, id.product_id, id.bcd_device, id.serial_number);
    internal_device_details_t candidate(id);
    candidate.revalidate_serial(serial_validator());
    const std::wstring serial = candidate.get_serial();

    const bool same = serial.empty() ? has_similar_ids(id) : has_same_serial(id, serial);
    using status_e = returned_device_status_t::status_e;
    status.status = same ? status_e::SameDevice : status_e::OtherDevice;
}

bool CDevice::has_same_serial(const hardware_id_t& id, const std::wstring& validated_serial) const {
    const std::wstring usb_serial = details_.get_usb_serial();
    const std::wstring serial = details_.get_serial();
    const std::wstring device_id = details_.get_device_id();
    const bool same = validated_serial == usb_serial || validated_serial == serial || validated_serial == device_id;
    log_information(
        L"CDevice::detect_returned_device: device returned with usb serial number '{}' (sanitized '{}'), "
        L"current device has usb serial number '{}', sanitized usb serial number '{}', device id '{}', and "
        L"result is {}",
        id.serial_number, validated_serial, usb_serial, serial, device_id, same);
    return same;
}

bool CDevice::has_similar_ids(const hardware_id_t& id) const {
    if (matches_recovery_id(id)) {
        log_information(
            L"CDevice::detect_returned_device: serial is not verified (is missing or invalid), but VID/PID "
            L"match recovery VID/PID, assume this is the same device");
        return true;
    }
    if (matches_pid_group(id)) {
        log_information(
            L"CDevice::detect_returned_device: serial is not verified (is missing or invalid), but VID/PID "
            L"match (PID {:#06x}->{:#06x}), assume this is the same device",
            get_product_id(), id.product_id);
        return true;
    }
    return false;
}

bool CDevice::matches_pid_group(const hardware_id_t& id) const {
    const usb_id_t own = get_usb_id();
    const usb_id_t other = id.usb_id();
    const auto holds = [](std::span<const usb_id_t> group, const usb_id_t& product) {
        return std::ranges::any_of(group, [&](const usb_id_t& member) { return is_same_product(member, product); });
    };
    return is_same_product(own, other) ||
           std::ranges::any_of(get_reboot_pid_groups(), [&](std::span<const usb_id_t> group) {
               return holds(group, own) && holds(group, other);
           });
}

}  // namespace norv::ruvo
