#include "devicelib/windows/interface_trackers.h"

#include <dbt.h>

#include <exception>
#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/windows/interface_classes.h"

namespace norv::ruvo::windows {

static_assert(sizeof(CM_NOTIFY_FILTER) == 416 && sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) == 32);

void BaseInterfaceTracker::notify_interface_event(bool arrived, device_iface_kind_e kind,
                                                  const std::wstring& symbolic_link) {
    callback_(arrived, kind, symbolic_link);
}

void BaseInterfaceTracker::on_interface_event(bool arrived, const GUID& interface_class,
                                              const wchar_t* symbolic_link) noexcept {
    const device_iface_kind_e kind = interface_class_to_kind(interface_class);
    if (kind == device_iface_kind_e::unknown) {
        return;
    }
    try {
        notify_interface_event(arrived, kind, symbolic_link);
    } catch (const std::exception& error) {
        log_error(L"BaseInterfaceTracker: lost the notification for '{}': {}", symbolic_link, error.what());
    }
}

WindowsInterfaceTracker::WindowsInterfaceTracker(callback_t callback, register_t register_function,
                                                 unregister_t unregister_function)
    : BaseInterfaceTracker(std::move(callback)),
      register_(std::move(register_function)),
      unregister_(std::move(unregister_function)) {}

WindowsInterfaceTracker::~WindowsInterfaceTracker() {
    unsubscribe();
}

void WindowsInterfaceTracker::subscribe(const std::list<device_iface_kind_e>& kinds) {
    for (const device_iface_kind_e kind : kinds) {
        CM_NOTIFY_FILTER filter{};
        filter.cbSize = sizeof(filter);
        filter.FilterType = CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE;
        filter.u.DeviceInterface.ClassGuid = kind_to_interface_class(kind);

        HCMNOTIFICATION handle = nullptr;
        if (register_(&filter, this, on_notification, &handle) != CR_SUCCESS) {
            log_error(L"WindowsInterfaceTracker::subscribe: could not register PnP notifications: {}",
                      last_error_code());
            return;
        }
        log_debug(L"WindowsInterfaceTracker::subscribe: PnP notification callback registered for device kind: {}, {}",
                  kind, handle);
        handles_.push_back(handle);
    }
}

void WindowsInterfaceTracker::unsubscribe() {
    for (const HCMNOTIFICATION handle : handles_) {
        unregister_(handle);  // Waits for a callback that is running.
        log_debug(L"WindowsInterfaceTracker::unsubscribe: PnP notification callback unregistered: {}", handle);
    }
    handles_.clear();
}

DWORD CALLBACK WindowsInterfaceTracker::on_notification(HCMNOTIFICATION, PVOID context, CM_NOTIFY_ACTION action,
                                                        PCM_NOTIFY_EVENT_DATA event, DWORD) noexcept {
    const bool arrived = action == CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL;
    if (event->FilterType == CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE &&
        (arrived || action == CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL)) {
        static_cast<WindowsInterfaceTracker*>(context)->on_interface_event(arrived, event->u.DeviceInterface.ClassGuid,
                                                                           event->u.DeviceInterface.SymbolicLink);
    }
    return ERROR_SUCCESS;
}

Windows7InterfaceTracker::Windows7InterfaceTracker(callback_t callback, register_t register_function,
                                                   unregister_t unregister_function, UINT message)
    : BaseInterfaceTracker(std::move(callback)),
      register_(std::move(register_function)),
      unregister_(std::move(unregister_function)),
      loop_({{message, [this](WPARAM event, LPARAM data) { return on_device_change(event, data); }}}) {}

Windows7InterfaceTracker::~Windows7InterfaceTracker() {
    unsubscribe();
}

void Windows7InterfaceTracker::subscribe(const std::list<device_iface_kind_e>& kinds) {
    for (const device_iface_kind_e kind : kinds) {
        DEV_BROADCAST_DEVICEINTERFACE_A filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kind_to_interface_class(kind);

        if (const HDEVNOTIFY handle = register_(loop_.get_window_handle(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE)) {
            handles_.push_back(handle);
        } else {
            log_critical(L"Windows7InterfaceTracker: Unable to register for device notification: {}",
                         last_error_code());
        }
    }
}

void Windows7InterfaceTracker::unsubscribe() {
    for (const HDEVNOTIFY handle : handles_) {
        if (!unregister_(handle)) {
            log_warning(L"Windows7InterfaceTracker: Unable to unregister device notification handle: {}",
                        last_error_code());
        }
    }
    handles_.clear();
}

LRESULT Windows7InterfaceTracker::on_device_change(WPARAM event, LPARAM data) noexcept {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if ((event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header != nullptr &&
        header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        // The name is wide because the window is, whichever entry registered it.
        const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
        on_interface_event(event == DBT_DEVICEARRIVAL, record->dbcc_classguid, record->dbcc_name);
    }
    return TRUE;
}

std::unique_ptr<BaseInterfaceTracker> make_interface_tracker(BaseInterfaceTracker::callback_t callback) {
    const WindowsInterfaceTracker::register_t register_callback(L"CfgMgr32.dll", "CM_Register_Notification");
    const WindowsInterfaceTracker::unregister_t unregister_callback(L"CfgMgr32.dll", "CM_Unregister_Notification");
    if (register_callback && unregister_callback) {
        return std::make_unique<WindowsInterfaceTracker>(std::move(callback), register_callback, unregister_callback);
    }

    const Windows7InterfaceTracker::register_t register_window(L"user32.dll", "RegisterDeviceNotificationA");
    const Windows7InterfaceTracker::unregister_t unregister_window(L"user32.dll", "UnregisterDeviceNotification");
    if (register_window && unregister_window) {
        return std::make_unique<Windows7InterfaceTracker>(std::move(callback), register_window, unregister_window,
                                                          WM_DEVICECHANGE);
    }

    log_critical(L"Unable to get SetupAPI notification functions for device tracking");
    return nullptr;
}

}  // namespace norv::ruvo::windows
