/*
 * Runs the device library's enumerator on the task executor and connects it to the two controllers
 * through one listener. Start and stop record in an atomic flag what is wanted and post a task;
 * the start task reads the flag again, so a start withdrawn in time has no effect. A start that
 * goes ahead installs the logger, creates an enumerator and attaches the listener before tracking
 * begins. The stop undoes this step by step, and ResetRuvoLogging, the last call on a scanner,
 * catches up on a stop that is still queued.
 */
#include "headset/device_scanner.h"

#include <exception>
#include <list>
#include <utility>

#include "common/process_instance.h"
#include "common/task_executor.h"
#include "devicelib/base/build_settings.h"
#include "devicelib/base/version.h"
#include "devicelib/vocabulary/device_filter.h"
#include "headset/log_text.h"
#include "headset/ruvo_device_listener.h"
#include "headset/ruvo_logger.h"

namespace wendle {
namespace {

using velk::callcontrol::sdk::CTaskExecutor;

/// The HID collections by which the maker's headsets and lights are recognised.
constexpr norv::ruvo::usage_t kWantedUsages[] = {{0xFFFF, 0x0001}, {0xFF58, 0x0001}, {0xFF00, 0x0001}};

velk::common::ProcessInstance<CDeviceScanner> s_instance;

// HID leaves usage pages from 0xFF00 up to each vendor, so other makers' devices may show the same
// values. The vendor ID set on each of the three patterns ties them to one maker.
std::shared_ptr<norv::ruvo::DeviceFilter> MakeDeviceFilter() {
    std::list<norv::ruvo::hardware_id_t> l_listPatterns;
    for (const norv::ruvo::usage_t& l_usage : kWantedUsages) {
        l_listPatterns.emplace_back(l_usage).vendor_id = norv::ruvo::build_settings::usb_vendor_id;
    }
    return norv::ruvo::DeviceFilter::create_default_filter(l_listPatterns);
}

std::string LibraryVersion() {
    std::string l_strVersion;
    for (const std::uint16_t l_nPart : norv::ruvo::ruvo_version) {
        // The separator is left out while the string is empty: parts 1, 2 and 3 give "1.2.3".
        l_strVersion += (l_strVersion.empty() ? "" : ".") + std::to_string(l_nPart);
    }
    return l_strVersion;
}

}  // namespace

std::shared_ptr<CDeviceScanner> CDeviceScanner::GetInstance(velk::callcontrol::sdk::ILogger* f_pLogger,
                                                            std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
                                                            std::weak_ptr<IDeviceEventListener> f_pBusylightController,
                                                            bool f_bRuvoVerboseLogging,
                                                            EnumeratorFactory f_createEnumerator) {
    return s_instance.GetOrCreate([&] {
        // The constructor is private, so std::make_shared could not call it. The shared pointer
        // must exist before tracking is started or stopped, because both use shared_from_this.
        return std::shared_ptr<CDeviceScanner>(new CDeviceScanner(f_pLogger, std::move(f_pHeadsetController),
                                                                  std::move(f_pBusylightController),
                                                                  f_bRuvoVerboseLogging, f_createEnumerator));
    });
}

CDeviceScanner::CDeviceScanner(velk::callcontrol::sdk::ILogger* f_pLogger,
                               std::weak_ptr<IDeviceEventListener> f_pHeadsetController,
                               std::weak_ptr<IDeviceEventListener> f_pBusylightController, bool f_bRuvoVerboseLogging,
                               EnumeratorFactory f_createEnumerator)
    : m_log(f_pLogger),
      m_bRuvoVerboseLogging(f_bRuvoVerboseLogging),
      m_createEnumerator(f_createEnumerator),
      m_pDeviceListener(std::make_shared<CRuvoDeviceListener>(std::move(f_pHeadsetController),
                                                              std::move(f_pBusylightController), f_pLogger)) {
    m_log.Info(Concat("RUVO verbose logging is enabled:", OneOrZero(f_bRuvoVerboseLogging)));
    CTaskExecutor::GetInstance();  // Without an executor the start would be discarded.
}

void CDeviceScanner::StartDeviceTracking() {
    // Set before the task is posted: a task that ran first would read false and return without
    // starting.
    m_bTrackingWanted = true;
    CTaskExecutor::AddTask([l_pSelf = shared_from_this()] { l_pSelf->StartDeviceTrackingTask(); }, false);
}

void CDeviceScanner::StopDeviceTracking() {
    // The exchange lets just one of several stops post a task. If start and stop are both called
    // before the executor gets to them, the start task sees false and returns, and the stop task
    // finds no enumerator and returns too.
    if (m_bTrackingWanted.exchange(false)) {
        CTaskExecutor::AddTask([l_pSelf = shared_from_this()] { l_pSelf->StopDeviceTrackingTask(); }, false);
    }
}

void CDeviceScanner::ResetRuvoLogging() {
    // The queued stop task still runs later, but then finds the enumerator gone and does nothing.
    if (!m_bTrackingWanted) {
        StopDeviceTrackingTask();
    }
    m_log.Debug("RUVO Logging reset");
    // Follows the stop, so that what the library logs during its shutdown still goes to the host's
    // logger.
    InstallEmptyRUVOLogger();
    s_instance.Forget(*this);
}

bool CDeviceScanner::Init() {
    // Comes first so that messages from creating the enumerator are already routed to the host.
    InstallRUVOLogger(m_log.Logger(), m_bRuvoVerboseLogging);
    m_log.Info("RUVO Version: " + LibraryVersion());
    try {
        m_pDeviceEnumerator = m_createEnumerator({});
        if (!m_pDeviceEnumerator) {
            m_log.Error("Device enumerator is not valid");
            return false;
        }
        m_log.Debug("Adding RUVO listener");
        m_pDeviceEnumerator->add_listener(m_pDeviceListener);
        // The filter does not depend on the enumerator, so it is built once and kept for later
        // starts.
        if (!m_pDeviceFilter) {
            m_log.Debug("Getting device filter");
            m_pDeviceFilter = MakeDeviceFilter();
        }
        return true;
    } catch (const std::exception& l_error) {
        m_log.Error(Concat("Caught RUVO exception when adding listener: ", l_error.what()));
        return false;
    }
}

void CDeviceScanner::StartDeviceTrackingTask() {
    if (!m_bTrackingWanted) {
        return;  // Stopped before it began.
    }
    // Without this check a second start would have Init replace the enumerator that is still
    // tracking.
    if (m_bTrackingEnabled) {
        m_log.Debug("Device tracking already enabled");
        return;
    }
    // An enumerator can be started only once, so each attempt has a new one.
    if (!Init()) {
        m_log.Error("Invalid device enumerator");
        return;
    }
    m_nTrackingThreadId = std::this_thread::get_id();
    m_log.Debug("Starting device tracking ");
    try {
        m_pDeviceEnumerator->start_device_tracking(m_pDeviceFilter);
        // Reached only if the start did not throw. Otherwise the flag stays false, and the next
        // start task passes the check above and tries again.
        m_bTrackingEnabled = true;
    } catch (const std::exception& l_error) {
        m_log.Error(Concat("Caught RUVO exception on starting device tracking: ", l_error.what()));
    }
}

void CDeviceScanner::StopDeviceTrackingTask() {
    if (!m_pDeviceEnumerator) {
        return;
    }
    m_log.Info("Stopping device tracking");
    // A mismatch is only logged; the teardown goes on regardless.
    if (std::this_thread::get_id() != m_nTrackingThreadId) {
        m_log.Error("Stopping device tracking from incorrect thread id");
    }
    // Tracking ends before the devices are shut down, so that no new ones turn up meanwhile. The
    // listener stays attached through both steps and can still hear what they report.
    m_pDeviceEnumerator->stop_device_tracking();
    m_bTrackingEnabled = false;

    m_log.Info("Syncing");
    m_pDeviceEnumerator->shutdown_devices();

    m_log.Info("Reset device enumerator");
    m_pDeviceEnumerator->remove_listener(m_pDeviceListener);
    m_pDeviceEnumerator.reset();
    // Flushed last, when the listener has been detached and the enumerator can no longer add to
    // it.
    m_pDeviceListener->Flush();
}

}  // namespace wendle
