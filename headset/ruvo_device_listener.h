#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "common/device_event_listener.h"
#include "common/host_log.h"
#include "devicelib/model/device_listener.h"

namespace wendle {

class IRuvoDeviceListener : public norv::ruvo::DeviceListener {};

/// Carries usable and removed devices from the device library's threads to the executor, and there to the controller
/// that is responsible for them. All other events are only logged.
class CRuvoDeviceListener final : public IRuvoDeviceListener, public std::enable_shared_from_this<CRuvoDeviceListener> {
public:
    using DevicePtr = std::shared_ptr<norv::ruvo::Device>;

    CRuvoDeviceListener(std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
                        std::weak_ptr<IDeviceEventListener> f_pBusylightController,
                        velk::callcontrol::sdk::ILogger* f_pLogger);

    /// For the executor thread, once the devices have been shut down: delivers the removals that are still on their way
    /// and drops the arrivals, so that the queued tasks hold no device and have nothing left to do.
    void Flush();

    void device_added(DevicePtr f_pDevice) override;
    void device_removed(DevicePtr f_pDevice) override;
    void device_details_available(DevicePtr f_pDevice, const norv::ruvo::device_details_t&) override;
    void device_components_available(DevicePtr f_pDevice, const std::vector<norv::ruvo::component_info_t>&,
                                     component_status_e) override;
    void device_state_changed(DevicePtr f_pDevice, norv::ruvo::device_state_e) override;
    void device_status_changed(DevicePtr f_pDevice, norv::ruvo::device_status_e) override;
    void device_settings_changed(DevicePtr f_pDevice, const norv::ruvo::settings_list_t&) override;
    void device_connections_changed(DevicePtr f_pDevice) override;
    void device_notification(DevicePtr f_pDevice, device_notification_e) override;
    void os_notification(const norv::ruvo::default_audio_device_notification_t&) override;
    void tracking_started() override;
    void tracking_stopped() override;

private:
    struct Change {
        DevicePtr pDevice;
        bool bArrived;
    };

    void Post(Change f_change);
    bool DeliverNext();
    void LogEvent(std::string_view f_strText, const norv::ruvo::Device& f_device) const;

    const std::weak_ptr<IDeviceEventListener> m_pHeadsetController;
    const std::weak_ptr<IDeviceEventListener> m_pBusylightController;
    const velk::common::HostLog m_log;

    std::mutex m_mutex;
    std::deque<Change> m_changes;  ///< One task is posted for each.
};

}  // namespace wendle
