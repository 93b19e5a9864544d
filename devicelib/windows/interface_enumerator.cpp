#include "devicelib/windows/interface_enumerator.h"

#include <exception>
#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/windows/device_properties.h"
#include "devicelib/windows/hid_device_interface.h"
#include "devicelib/windows/interface_classes.h"
#include "devicelib/windows/interface_trackers.h"
#include "devicelib/windows/non_hid_interfaces.h"

namespace norv::ruvo::windows {
namespace {

bool look_up_nodes(const std::wstring& path, device_iface_kind_e kind, DEVINST& device_instance,
                   DEVINST& main_instance) {
    const std::wstring instance_id = get_interface_instance_id(path);
    if (instance_id.empty()) {
        log_error(
            L"InterfaceEnumerator::create_interface_by_path: skipping device instance lookup of '{}' ({}) due to invalid device instance id",
            path, kind);
        return false;
    }
    log_debug(L"InterfaceEnumerator::create_interface_by_path: instance id: {}", instance_id);

    find_main_instance(instance_id, kind, device_instance, main_instance);
    if (device_instance == 0 || main_instance == 0) {
        log_debug(
            L"InterfaceEnumerator::create_interface_by_path: invalid device instance (={}) or main instance (={}), ignore device",
            device_instance, main_instance);
        return false;
    }
    log_debug(
        L"InterfaceEnumerator::create_interface_by_path: for instance {} got main_instance: {}, device_instance: {}",
        instance_id, main_instance, device_instance);
    return true;
}

}  // namespace

std::wstring make_interface_id(const std::wstring& path) {
    return L"usb:" + to_lower_case(path);
}

InterfaceEnumerator::InterfaceEnumerator(const DeviceEnumerator::configuration_t& configuration)
    : CommonInterfaceEnumerator(L"cfgmgr"),
      tracker_(make_interface_tracker(std::bind_front(&InterfaceEnumerator::post_interface_event, this))) {
    if (configuration.disable_cameras == 0) {
        tracked_kinds_.push_back(device_iface_kind_e::video_device);
    }
}

InterfaceEnumerator::~InterfaceEnumerator() {
    stop();
}

void InterfaceEnumerator::start_enum() {
    // In this order an interface that arrives meanwhile may be reported twice, but is never missed.
    if (tracker_) {
        tracker_->subscribe(tracked_kinds_);
    }
    enumerate_interfaces();
}

void InterfaceEnumerator::stop_enum() {
    if (tracker_) {
        tracker_->unsubscribe();
    }
}

void InterfaceEnumerator::enumerate_interfaces() {
    for (const device_iface_kind_e kind : tracked_kinds_) {
        for (const std::wstring& path : get_device_interface_list(kind_to_interface_class(kind))) {
            report_interface(path, kind);
        }
    }
}

void InterfaceEnumerator::post_interface_event(bool arrived, device_iface_kind_e kind, const std::wstring& path) {
    // The queue is this object's own, and the destructor stops its worker.
    post([this, arrived, kind, path] {
        if (arrived) {
            report_interface(path, kind);
        } else {
            notify_interface_removed(make_interface_id(path));
        }
    });
}

void InterfaceEnumerator::report_interface(const std::wstring& path, device_iface_kind_e kind) {
    std::unique_ptr<os_interface_t> found;
    try {
        found = create_interface_by_path(path, kind, /*look_up_instance=*/true);
    } catch (const std::exception& error) {
        // One odd device must not end the worker, and with it the tracking of all the others.
        log_error(L"InterfaceEnumerator::report_interface: ignoring '{}': {}", path, error.what());
    }
    if (found) {
        notify_interface_added(std::move(found));
    }
}

std::unique_ptr<os_interface_t> InterfaceEnumerator::create_interface_by_path(const std::wstring& path,
                                                                              device_iface_kind_e kind,
                                                                              bool look_up_instance) {
    log_debug(L"InterfaceEnumerator::create_interface_by_path: searching for USB main instance of device '{}'", path);
    DEVINST device_instance = 0;
    DEVINST main_instance = 0;
    if (look_up_instance && !look_up_nodes(path, kind, device_instance, main_instance)) {
        return nullptr;
    }

    const std::wstring id = make_interface_id(path);
    switch (kind) {
    case device_iface_kind_e::hid_device:
        return std::make_unique<HIDDeviceInterface>(path, device_instance, main_instance, id);
    case device_iface_kind_e::legacy_dfu_device:
        return std::make_unique<QtilLegacyDfuInterface>(path, device_instance, main_instance, id);
    case device_iface_kind_e::com_device:
        return std::make_unique<COMInterface>(path, device_instance, main_instance, id);
    case device_iface_kind_e::video_device:
        return std::make_unique<VideoInterface>(path, device_instance, main_instance, id);
    default:
        throw ruvo_exception(result_e::InvalidParameter,
                             L"BaseEnumerator::create_interface_by_path: unexpected unknown kind");
    }
}

}  // namespace norv::ruvo::windows
