/*
 * The device library's callbacks are logged, and arrivals and removals are also put in a queue
 * guarded by the mutex. Each queued change comes with one executor task, which takes the oldest
 * change and hands it to the busylight or the headset controller, depending on the device family.
 * Flush empties the queue directly, without waiting for those tasks.
 */
#include "headset/ruvo_device_listener.h"

#include <utility>

#include "common/task_executor.h"
#include "devicelib/base/text.h"
#include "devicelib/model/device.h"
#include "headset/log_text.h"

namespace wendle {

CRuvoDeviceListener::CRuvoDeviceListener(std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
                                         std::weak_ptr<IDeviceEventListener> f_pBusylightController,
                                         velk::callcontrol::sdk::ILogger* f_pLogger)
    : m_pHeadsetController(std::move(f_pHeadsetController)),
      m_pBusylightController(std::move(f_pBusylightController)),
      m_log(f_pLogger) {}

void CRuvoDeviceListener::device_details_available(DevicePtr f_pDevice, const norv::ruvo::device_details_t&) {
    LogEvent("Received Device details available Event ", *f_pDevice);
    Post({std::move(f_pDevice), true});
}

void CRuvoDeviceListener::device_removed(DevicePtr f_pDevice) {
    LogEvent("Received Device Removed Event ", *f_pDevice);
    Post({std::move(f_pDevice), false});
}

void CRuvoDeviceListener::Post(Change f_change) {
    {
        // The change is queued before its task is added, so the task cannot run too early to find
        // it. Order comes from the queue and not from the tasks.
        const std::lock_guard l_lock(m_mutex);
        m_changes.push_back(std::move(f_change));
    }
    velk::callcontrol::sdk::CTaskExecutor::AddTask(
        [l_pWeakSelf = weak_from_this()] {
            if (const auto l_pSelf = l_pWeakSelf.lock()) {
                l_pSelf->DeliverNext();
            }
        },
        false);
}

// Takes one change and returns false only when the queue was empty, as for a task whose change
// Flush has already delivered. A change whose controller is gone is dropped but still counts as
// taken.
bool CRuvoDeviceListener::DeliverNext() {
    std::unique_lock l_lock(m_mutex);
    if (m_changes.empty()) {
        return false;
    }
    Change l_change = std::move(m_changes.front());
    m_changes.pop_front();
    // The controller is called without the mutex, so further device events can be queued while it
    // works.
    l_lock.unlock();

    const bool l_bLight = l_change.pDevice->get_device_family() == norv::ruvo::device_family_e::Kel;
    if (const auto l_pController = (l_bLight ? m_pBusylightController : m_pHeadsetController).lock()) {
        if (l_change.bArrived) {
            l_pController->AddDevice(std::move(l_change.pDevice));
        } else {
            l_pController->RemoveDevice(std::move(l_change.pDevice));
        }
    }
    return true;
}

void CRuvoDeviceListener::Flush() {
    {
        // The device library has no thread left that could want the mutex.
        const std::lock_guard l_lock(m_mutex);
        // Only removals are still delivered. With A arriving, B removed and A removed in the
        // queue, the controllers hear of B's and then A's removal, so they must accept the removal
        // of a device they were never given.
        std::erase_if(m_changes, [](const Change& f_change) { return f_change.bArrived; });
    }
    while (DeliverNext()) {
    }
}

// Only logged: a controller gets the device once its details are available.
void CRuvoDeviceListener::device_added(DevicePtr f_pDevice) {
    LogEvent("Received Device Added Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_components_available(DevicePtr f_pDevice,
                                                      const std::vector<norv::ruvo::component_info_t>&,
                                                      component_status_e) {
    LogEvent("Received Device components available Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_state_changed(DevicePtr f_pDevice, norv::ruvo::device_state_e) {
    LogEvent("Received Device State Changed Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_status_changed(DevicePtr f_pDevice, norv::ruvo::device_status_e) {
    LogEvent("Received Device Status Changed Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_settings_changed(DevicePtr f_pDevice, const norv::ruvo::settings_list_t&) {
    LogEvent("Received Device Setting Changed Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_connections_changed(DevicePtr f_pDevice) {
    LogEvent("Received Device Veduzavions Changed Event ", *f_pDevice);
}

void CRuvoDeviceListener::device_notification(DevicePtr f_pDevice, device_notification_e) {
    LogEvent("Received Device Notification", *f_pDevice);
}

void CRuvoDeviceListener::os_notification(const norv::ruvo::default_audio_device_notification_t&) {
    m_log.Info("Received OS Notification");
}

void CRuvoDeviceListener::tracking_started() {
    m_log.Info("Started Device tracking");
}

void CRuvoDeviceListener::tracking_stopped() {
    m_log.Info("Stopped Device tracking");
}

// The device is taken by reference, so a callback must be given a non-null pointer and must log
// before it moves that pointer into the queue.
void CRuvoDeviceListener::LogEvent(std::string_view f_strText, const norv::ruvo::Device& f_device) const {
    m_log.Info(Concat(f_strText, norv::ruvo::to_utf8_string(f_device.get_instance_id())));
}

}  // namespace wendle
