#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/host_log.h"
#include "devicelib/io/call_control.h"
#include "headset/input_report_parser.h"

namespace wendle {

class IInputEventListener {
public:
    virtual ~IInputEventListener() = default;

    /// On the executor thread, in the order of the events.
    virtual void OnInputEvent(const std::string& f_strDeviceInstanceId, norv::ruvo::CallControl::Input f_eInput,
                              bool f_bState) = 0;
};

class IInputEventWorker {
public:
    virtual ~IInputEventWorker() = default;

    /// Cancels the channel for good and joins the thread. Events that are queued already still reach the listener.
    virtual void Stop() = 0;
};

/// The thread that reads one headset's input reports and posts their events to the executor. It ends by itself when the
/// device goes, and tries again after any other failure.
class CInputEventWorker final : public IInputEventWorker {
public:
    /// Starts the thread; throws std::system_error when there is none to be had.
    CInputEventWorker(std::string f_strDeviceInstanceId, std::shared_ptr<norv::ruvo::CallControl> f_pCallControl,
                      std::weak_ptr<IInputEventListener> f_pListener, velk::callcontrol::sdk::ILogger* f_pLogger);
    ~CInputEventWorker() override;

    void Stop() override;

private:
    enum class Next { Read, Pause, End };

    void ReceiveInputReport();
    Next ReadOneReport();
    void Post(const InputEvent& f_event) const;
    bool IsStopRequested(Next f_eNext);

    const std::string m_strDeviceInstanceId;
    const std::shared_ptr<norv::ruvo::CallControl> m_pCallControl;
    const std::weak_ptr<IInputEventListener> m_pInputEventListener;
    const velk::common::HostLog m_log;
    const std::unique_ptr<IInputReportParser> m_pInputReportParser;

    std::mutex m_mutex;
    std::condition_variable m_cvStop;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace wendle
