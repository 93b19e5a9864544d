#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devicelib/audio/com_win.h"
#include "devicelib/io/common_interface_enumerator.h"

namespace norv::ruvo::windows {

/// The enumerator "wasapi": reports the active audio endpoints of USB devices, and the default endpoints. An endpoint
/// that cannot be examined is logged and left out.
class EndpointEnumerator final : public CommonInterfaceEnumerator {
public:
    /// Throws `std::system_error` when Core Audio cannot be reached.
    EndpointEnumerator();
    ~EndpointEnumerator() override;

private:
    class NotificationClientProxy;

    void start_enum() override;
    void stop_enum() override;
    void enumerate_interfaces() override;

    // For the notification object, on a thread of Core Audio.
    void device_state_changed(bool active, const std::wstring& endpoint_id);
    void default_device_changed(const default_audio_device_notification_t& notification);

    std::vector<std::wstring> get_active_endpoint_ids();
    void notify_on_default_audio_endpoints();
    void report_endpoint(const std::wstring& endpoint_id);

    // Each answers with nothing when there is no USB device behind the endpoint, and throws when Core Audio fails.
    std::unique_ptr<os_interface_t> create_audio_interface(const std::wstring& endpoint_id);
    std::wstring get_device_instance_id_for_endpoint(const std::wstring& endpoint_id);
    wasapi::ComPtr<IMMDevice> get_connected_adapter_device(IMMDevice& endpoint);

    /// Empty, after a log line, when there is no such device.
    wasapi::ComPtr<IMMDevice> get_device(const std::wstring& id);

    const std::shared_ptr<wasapi::ComApartment> apartment_;
    const wasapi::ComPtr<IMMDeviceEnumerator> device_enumerator_;
    wasapi::ComPtr<NotificationClientProxy> notification_client_;  ///< Empty while not subscribed.
};

}  // namespace norv::ruvo::windows
