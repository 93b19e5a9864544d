/*
 * A thread waits for the headset's next input byte, has the parser turn it into events, and posts
 * each event as its own executor task, so the listener never runs on the reading thread. The
 * result of each round decides whether the loop reads on, pauses or ends. Only the stop flag is
 * shared with the stopping thread and needs the mutex; the parser is used by the reading thread
 * alone.
 */
#include "headset/input_event_worker.h"

#include <chrono>
#include <exception>

#include "common/task_executor.h"
#include "headset/log_text.h"

namespace wendle {
namespace {

using norv::ruvo::result_e;

constexpr std::chrono::milliseconds kNoTimeLimit{0};
constexpr std::chrono::milliseconds kPauseAfterFailure{100};

}  // namespace

// The thread may run before the constructor returns. It is the last member declared, so the mutex,
// the condition variable and the stop flag already exist by then.
CInputEventWorker::CInputEventWorker(std::string f_strDeviceInstanceId,
                                     std::shared_ptr<norv::ruvo::CallControl> f_pCallControl,
                                     std::weak_ptr<IInputEventListener> f_pListener,
                                     velk::callcontrol::sdk::ILogger* f_pLogger)
    : m_strDeviceInstanceId(std::move(f_strDeviceInstanceId)),
      m_pCallControl(std::move(f_pCallControl)),
      m_pInputEventListener(std::move(f_pListener)),
      m_log(f_pLogger),
      m_pInputReportParser(std::make_unique<CInputReportParser>(f_pLogger)),
      m_thread([this] { ReceiveInputReport(); }) {}

CInputEventWorker::~CInputEventWorker() {
    Stop();
}

// A second call, such as the destructor's after an explicit Stop, finds no joinable thread and
// returns. It must not come from the reading thread, which cannot join itself.
void CInputEventWorker::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        // Set under the mutex, so a pause that has just tested the flag cannot miss the
        // notification.
        const std::lock_guard l_lock(m_mutex);
        m_bStop = true;
    }
    m_cvStop.notify_one();
    // The cancellation also ends a read that has not begun yet.
    m_pCallControl->cancel_io();
    m_thread.join();
}

void CInputEventWorker::ReceiveInputReport() {
    Next l_eNext = Next::Read;
    do {
        try {
            l_eNext = ReadOneReport();
        } catch (const std::exception& l_error) {
            m_log.Error(Concat("[ReceiveInputReport]Exception in input worker thread", l_error.what()));
            l_eNext = Next::Pause;
        }
    } while (l_eNext != Next::End && !IsStopRequested(l_eNext));
}

CInputEventWorker::Next CInputEventWorker::ReadOneReport() {
    HeadsetInputByte l_nReport = 0;
    const result_e l_eResult = m_pCallControl->receive_input(l_nReport, kNoTimeLimit);
    if (l_eResult == result_e::IoAborted || l_eResult == result_e::DeviceRemoved) {
        m_log.Info("[ReceiveInputReport]Device I/O Aborted or Removed. Closing read thread.");
        return Next::End;
    }
    if (l_eResult != result_e::Success) {
        m_log.Info("[ReceiveInputReport]failed (Ruvo error code " + std::to_string(static_cast<int>(l_eResult)) + ")");
        return Next::Pause;
    }

    m_log.Info(Concat("[ReceiveInputReport] Input report decimal: ", DecimalAndHex(l_nReport)));
    for (const InputEvent& l_event : m_pInputReportParser->Parse(l_nReport)) {
        Post(l_event);
    }
    return Next::Read;
}

void CInputEventWorker::Post(const InputEvent& f_event) const {
    // The task holds copies and a weak pointer but not the worker, so it can still run after the
    // worker is destroyed.
    velk::callcontrol::sdk::CTaskExecutor::AddTask(
        [l_pWeakListener = m_pInputEventListener, l_strId = m_strDeviceInstanceId, f_event] {
            if (const auto l_pListener = l_pWeakListener.lock()) {
                l_pListener->OnInputEvent(l_strId, f_event.first, f_event.second);
            }
        },
        false);
}

bool CInputEventWorker::IsStopRequested(Next f_eNext) {
    std::unique_lock l_lock(m_mutex);
    // The wait releases the mutex, so Stop can set the flag and cut the 100 ms short.
    if (f_eNext == Next::Pause) {
        m_cvStop.wait_for(l_lock, kPauseAfterFailure, [this] { return m_bStop; });
    }
    return m_bStop;
}

}  // namespace wendle
