#pragma once

#include <windows.h>

#include <cfgmgr32.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "devicelib/vocabulary/event_enums.h"
#include "devicelib/windows/dynamic_link_function.h"
#include "devicelib/windows/windows_message_loop.h"

namespace norv::ruvo::windows {

/// Reports device interfaces as they come and go.
class BaseInterfaceTracker {
public:
    /// Runs on threads of Windows, possibly on several at once. It must not unsubscribe.
    using callback_t = std::function<void(bool arrived, device_iface_kind_e kind, const std::wstring& symbolic_link)>;

    explicit BaseInterfaceTracker(callback_t callback) : callback_(std::move(callback)) {}
    BaseInterfaceTracker(const BaseInterfaceTracker&) = delete;
    BaseInterfaceTracker& operator=(const BaseInterfaceTracker&) = delete;
    virtual ~BaseInterfaceTracker() = default;

    virtual void subscribe(const std::list<device_iface_kind_e>& kinds) = 0;
    virtual void unsubscribe() = 0;
    virtual void notify_interface_event(bool arrived, device_iface_kind_e kind, const std::wstring& symbolic_link);

protected:
    /// Passes on an event of a known class, and keeps exceptions from reaching Windows.
    void on_interface_event(bool arrived, const GUID& interface_class, const wchar_t* symbolic_link) noexcept;

private:
    const callback_t callback_;
};

/// Tracks through the configuration manager's callbacks, which Windows has from version 8.
class WindowsInterfaceTracker final : public BaseInterfaceTracker {
public:
    using register_t =
        DynamicLinkFunction<CONFIGRET WINAPI(PCM_NOTIFY_FILTER, PVOID, PCM_NOTIFY_CALLBACK, PHCMNOTIFICATION)>;
    using unregister_t = DynamicLinkFunction<CONFIGRET WINAPI(HCMNOTIFICATION)>;

    WindowsInterfaceTracker(callback_t callback, register_t register_function, unregister_t unregister_function);
    ~WindowsInterfaceTracker() override;

    void subscribe(const std::list<device_iface_kind_e>& kinds) override;
    void unsubscribe() override;

private:
    static DWORD CALLBACK on_notification(HCMNOTIFICATION, PVOID context, CM_NOTIFY_ACTION action,
                                          PCM_NOTIFY_EVENT_DATA event, DWORD) noexcept;

    const register_t register_;
    const unregister_t unregister_;
    std::list<HCMNOTIFICATION> handles_;
};

/// Tracks through messages to a hidden window.
class Windows7InterfaceTracker final : public BaseInterfaceTracker {
public:
    using register_t = DynamicLinkFunction<decltype(RegisterDeviceNotificationA)>;
    using unregister_t = DynamicLinkFunction<decltype(UnregisterDeviceNotification)>;

    Windows7InterfaceTracker(callback_t callback, register_t register_function, unregister_t unregister_function,
                             UINT message);
    ~Windows7InterfaceTracker() override;

    void subscribe(const std::list<device_iface_kind_e>& kinds) override;
    void unsubscribe() override;

private:
    LRESULT on_device_change(WPARAM event, LPARAM data) noexcept;

    const register_t register_;
    const unregister_t unregister_;
    WindowsMessageLoop loop_;
    std::vector<HDEVNOTIFY> handles_;
};

/// The best tracker that this version of Windows allows; empty when it allows none.
std::unique_ptr<BaseInterfaceTracker> make_interface_tracker(BaseInterfaceTracker::callback_t callback);

}  // namespace norv::ruvo::windows
