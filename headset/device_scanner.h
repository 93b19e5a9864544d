#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "common/device_event_listener.h"
#include "common/host_log.h"
#include "devicelib/model/device_enumerator.h"

namespace wendle {

class CRuvoDeviceListener;

/// The engine's one connection to the device library. Any thread may call it.
class IDeviceScanner {
public:
    virtual ~IDeviceScanner() = default;

    /// Posts the start to the executor. The start also routes the device library's log to the host's logger.
    virtual void StartDeviceTracking() = 0;

    /// Posts the stop, if a start was asked for, even one that has not run yet. Once that task has run the device
    /// library has no thread left, the controllers have been told to remove every device, and nothing more reaches
    /// them.
    virtual void StopDeviceTracking() = 0;

    /// Detaches the device library from the host's logger and lets the next GetInstance make a new scanner. A stop that
    /// is still queued is carried out first; while one may be, call this on the executor thread.
    virtual void ResetRuvoLogging() = 0;
};

class CDeviceScanner final : public IDeviceScanner, public std::enable_shared_from_this<CDeviceScanner> {
public:
    using EnumeratorFactory = decltype(&norv::ruvo::DeviceEnumerator::create);

    /// The process's scanner. Only the call that creates it uses the arguments. Lighting devices go to the busylight
    /// controller and all others to the headset controller, on the executor thread.
    static std::shared_ptr<CDeviceScanner> GetInstance(
        velk::callcontrol::sdk::ILogger* f_pLogger, std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
        std::weak_ptr<IDeviceEventListener> f_pBusylightController, bool f_bRuvoVerboseLogging,
        EnumeratorFactory f_createEnumerator = &norv::ruvo::DeviceEnumerator::create);

    void StartDeviceTracking() override;
    void StopDeviceTracking() override;
    void ResetRuvoLogging() override;

private:
    CDeviceScanner(velk::callcontrol::sdk::ILogger* f_pLogger, std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
                   std::weak_ptr<IDeviceEventListener> f_pBusylightController, bool f_bRuvoVerboseLogging,
                   EnumeratorFactory f_createEnumerator);

    bool Init();
    void StartDeviceTrackingTask();
    void StopDeviceTrackingTask();

    const velk::common::HostLog m_log;
    const bool m_bRuvoVerboseLogging;
    const EnumeratorFactory m_createEnumerator;
    const std::shared_ptr<CRuvoDeviceListener> m_pDeviceListener;
    std::atomic<bool> m_bTrackingWanted = false;  ///< What was last asked for; the tasks catch up with it.

    // For the executor thread only.
    std::shared_ptr<norv::ruvo::DeviceEnumerator> m_pDeviceEnumerator;
    std::shared_ptr<norv::ruvo::DeviceFilter> m_pDeviceFilter;
    bool m_bTrackingEnabled = false;
    std::thread::id m_nTrackingThreadId;
};

}  // namespace wendle
