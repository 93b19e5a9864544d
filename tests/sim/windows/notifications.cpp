#include "tests/sim/windows/notifications.h"

#include <dbt.h>

#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

constexpr DWORD kCallbackFilterSize = 416;
constexpr DWORD kWindowFilterSize = 32;

/// Both kinds of record are some 32-bit fields, the class and the path.
Bytes make_record(std::initializer_list<DWORD> fields, const GUID& interface_class, const std::wstring& path) {
    Bytes record;
    const auto append = [&](const void* data, size_t size) {
        record.insert(record.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    append(fields.begin(), 4 * fields.size());
    append(&interface_class, 16);
    append(path.c_str(), 2 * (path.size() + 1));
    return record;
}

}  // namespace

std::vector<Hook> Notifications::hooks() {
    return {
        {"CM_Register_Notification", reinterpret_cast<void*>(register_callback)},
        {"CM_Unregister_Notification", reinterpret_cast<void*>(unregister_callback)},
        SIM_HOOK(RegisterDeviceNotificationA, register_window),
        SIM_HOOK(UnregisterDeviceNotification, unregister_window),
    };
}

void Notifications::announce(bool arrived, const GUID& interface_class, const std::wstring& path) {
    const std::lock_guard lock(delivery_mutex_);
    for (const auto& [handle, callback] : callbacks_.all()) {
        if (callback->interface_class == interface_class) {
            Bytes record = make_record({CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE, 0}, interface_class, path);
            callback->function(
                static_cast<HCMNOTIFICATION>(handle), callback->context,
                arrived ? CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL : CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL,
                reinterpret_cast<PCM_NOTIFY_EVENT_DATA>(record.data()), static_cast<DWORD>(record.size()));
        }
    }
    for (const auto& [handle, window] : windows_.all()) {
        if (window->interface_class == interface_class) {
            const auto size = static_cast<DWORD>(28 + 2 * (path.size() + 1));
            const Bytes record = make_record({size, DBT_DEVTYP_DEVICEINTERFACE, 0}, interface_class, path);
            SendMessageW(window->handle, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                         reinterpret_cast<LPARAM>(record.data()));
        }
    }
}

CONFIGRET WINAPI Notifications::register_callback(PCM_NOTIFY_FILTER filter, PVOID context, PCM_NOTIFY_CALLBACK function,
                                                  PHCMNOTIFICATION handle) {
    if (const auto error = machine().calls.enter("CM_Register_Notification")) {
        return *error;
    }
    if (filter->cbSize != kCallbackFilterSize || filter->Flags != 0 || filter->Reserved != 0 ||
        filter->FilterType != CM_NOTIFY_FILTER_TYPE_DEVICEINTERFACE) {
        machine().calls.violate("CM_Register_Notification", "not a filter for one interface class");
        return CR_INVALID_DATA;
    }
    *handle = static_cast<HCMNOTIFICATION>(machine().notifications.callbacks_.add(
        std::make_shared<Callback>(Callback{filter->u.DeviceInterface.ClassGuid, function, context})));
    return CR_SUCCESS;
}

CONFIGRET WINAPI Notifications::unregister_callback(HCMNOTIFICATION handle) {
    Notifications& self = machine().notifications;
    const std::lock_guard lock(self.delivery_mutex_);
    if (!self.callbacks_.remove(handle)) {
        machine().calls.violate("CM_Unregister_Notification", "not registered");
        return CR_INVALID_DATA;
    }
    return CR_SUCCESS;
}

HDEVNOTIFY WINAPI Notifications::register_window(HANDLE recipient, LPVOID filter, DWORD flags) {
    const auto window = static_cast<HWND>(recipient);
    const auto* record = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(filter);
    std::optional<DWORD> error = machine().calls.enter("RegisterDeviceNotificationA");
    if (!IsWindow(window)) {
        error = ERROR_INVALID_WINDOW_HANDLE;
    } else if (flags != DEVICE_NOTIFY_WINDOW_HANDLE || record->dbcc_size != kWindowFilterSize ||
               record->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE || !IsWindowUnicode(window)) {
        machine().calls.violate("RegisterDeviceNotificationA", "not a filter for one class and a Unicode window");
        error = ERROR_INVALID_DATA;
    }
    if (error) {
        SetLastError(*error);
        return nullptr;
    }
    return machine().notifications.windows_.add(std::make_shared<Window>(Window{record->dbcc_classguid, window}));
}

BOOL WINAPI Notifications::unregister_window(HDEVNOTIFY handle) {
    Notifications& self = machine().notifications;
    const std::lock_guard lock(self.delivery_mutex_);
    const std::shared_ptr<Window> window = self.windows_.remove(handle);
    if (!window || !IsWindow(window->handle)) {
        machine().calls.violate("UnregisterDeviceNotification", "not registered, or the window is gone already");
        return fail_with(ERROR_INVALID_HANDLE);
    }
    return TRUE;
}

}  // namespace sim
