/*
 * Turns each softphone event into a task that owns copies of the inner handler, the logger and the
 * arguments, and queues it on the task executor. The task does not run the event directly but
 * offers it to a turn, along with what is to happen if that turn is already closed. A reset moves
 * the inner handler out of the object into a shared holder, which makes later events do nothing,
 * and Retire then closes the turn and resets the handler from there. The tasks share the turn and
 * the holder and never refer to the object itself, so they can run after it is gone.
 */
#include "engine/softphone_event_handler_executor.h"

#include <utility>

#include "common/task_executor.h"

namespace wendle {

// The turn is built from m_log, not from the parameter, which relies on m_log being declared
// before m_pTurn.
CSoftphoneEventHandlerExecutor::CSoftphoneEventHandlerExecutor(std::shared_ptr<ISoftphoneEventHandler> f_pInner,
                                                               velk::callcontrol::sdk::ILogger* f_pLogger)
    : m_log(f_pLogger),
      m_pTurn(std::make_shared<velk::common::Turn>(m_log, "CSoftphoneEventHandlerExecutor")),
      m_pInner(std::move(f_pInner)) {}

// The caller must hold m_mutex, which guards m_pInner. The mutex is not recursive, so it must not
// be locked again in here.
template <class Operation, class... Arguments>
void CSoftphoneEventHandlerExecutor::PostLocked(velk::common::Turn::IfClosed f_eIfClosed, Operation f_operation,
                                                const Arguments&... f_arguments) {
    if (!m_pInner) {
        return;
    }
    // The event may have to wait for the turn, so it owns everything that it needs.
    std::function<void()> l_event = [l_pInner = m_pInner, l_log = m_log, f_operation, ... l_arguments = f_arguments] {
        LogFailureOf(l_log, "[CSoftphoneEventHandlerExecutor] Softphone event failed: ", [&] {
            ((*l_pInner).*f_operation)(l_arguments...);
        });
    };
    velk::callcontrol::sdk::CTaskExecutor::AddTask(
        [l_pTurn = m_pTurn, l_event = std::move(l_event), f_eIfClosed]() mutable {
            // The enclosing lambda is mutable so that the event can be moved into the turn; in a
            // const lambda std::move would only copy it.
            l_pTurn->Take(std::move(l_event), f_eIfClosed);
        },
        false);
}

// For events that may be lost when the turn closes. One that must still run has to call PostLocked
// itself with the other policy, as SendEndCallEvent does.
template <class Operation, class... Arguments>
void CSoftphoneEventHandlerExecutor::Forward(Operation f_operation, const Arguments&... f_arguments) {
    const std::lock_guard l_lock(m_mutex);
    PostLocked(velk::common::Turn::IfClosed::Drop, f_operation, f_arguments...);
}

void CSoftphoneEventHandlerExecutor::ResetSoftphoneHandler() {
    const std::lock_guard l_lock(m_mutex);
    if (!m_pInner) {
        return;
    }
    {
        // Locks are nested in the order m_mutex, then the holder's mutex. Retire takes only the
        // second, so the two cannot block each other for good.
        const std::lock_guard l_retiredLock(m_pRetired->mutex);
        m_pRetired->pInner = std::exchange(m_pInner, nullptr);
    }
    velk::callcontrol::sdk::CTaskExecutor::AddTask(
        [l_pTurn = m_pTurn, l_pRetired = m_pRetired, l_log = m_log] { Retire(*l_pTurn, *l_pRetired, l_log); }, false);
}

// Has to come after ResetSoftphoneHandler: until that has filled the holder, this closes the turn
// but finds no inner handler to reset.
void CSoftphoneEventHandlerExecutor::FinishReset() {
    Retire(*m_pTurn, *m_pRetired, m_log);
}

void CSoftphoneEventHandlerExecutor::Retire(velk::common::Turn& f_turn, Retired& f_retired,
                                            const velk::common::HostLog& f_log) {
    // An event that this interrupts must find the controllers gone when it goes on, or it would put the softphone back
    // on the devices; and what waits behind it must not run after the reset. The end of a call that the close runs may
    // call a listener that drains the executor, and so bring the instance's reset forward, which then closes again:
    // that runs what is left before the controllers go.
    f_turn.Close();
    std::shared_ptr<ISoftphoneEventHandler> l_pInner;
    {
        // The pointer is taken under the lock but used after its release, so a nested Retire can
        // lock again. If the close above leads back into Retire, the nested call takes the pointer
        // and resets the handler; the outer call then finds null, and the reset runs once.
        const std::lock_guard l_lock(f_retired.mutex);
        l_pInner = std::exchange(f_retired.pInner, nullptr);
    }
    if (l_pInner) {
        LogFailureOf(f_log, "[CSoftphoneEventHandlerExecutor] Softphone event failed: ", [&] {
            l_pInner->ResetSoftphoneHandler();
        });
    }
}

void CSoftphoneEventHandlerExecutor::SendLoginEvent() {
    Forward(&ISoftphoneEventHandler::SendLoginEvent);
}

void CSoftphoneEventHandlerExecutor::SendLogoutEvent() {
    Forward(&ISoftphoneEventHandler::SendLogoutEvent);
}

void CSoftphoneEventHandlerExecutor::SendOutgoingCallEvent(const std::string& f_strCallId) {
    Forward(&ISoftphoneEventHandler::SendOutgoingCallEvent, f_strCallId);
}

void CSoftphoneEventHandlerExecutor::SendIncomingCallEvent(const std::string& f_strCallId) {
    Forward(&ISoftphoneEventHandler::SendIncomingCallEvent, f_strCallId);
}

void CSoftphoneEventHandlerExecutor::SendActiveCallEvent(const std::string& f_strCallId) {
    Forward(&ISoftphoneEventHandler::SendActiveCallEvent, f_strCallId);
}

void CSoftphoneEventHandlerExecutor::SendHoldCallEvent(const std::string& f_strCallId) {
    Forward(&ISoftphoneEventHandler::SendHoldCallEvent, f_strCallId);
}

// With an end and a mute both waiting when the turn closes, the end runs and the mute is dropped.
void CSoftphoneEventHandlerExecutor::SendEndCallEvent(const std::string& f_strCallId) {
    const std::lock_guard l_lock(m_mutex);
    PostLocked(velk::common::Turn::IfClosed::RunAtClose, &ISoftphoneEventHandler::SendEndCallEvent, f_strCallId);
}

void CSoftphoneEventHandlerExecutor::SendActiveDeviceChanged(bool f_bSupported,
                                                             const std::string& f_strDeviceInstanceId) {
    Forward(&ISoftphoneEventHandler::SendActiveDeviceChanged, f_bSupported, f_strDeviceInstanceId);
}

void CSoftphoneEventHandlerExecutor::SendMuteStatus(bool f_bMute) {
    Forward(&ISoftphoneEventHandler::SendMuteStatus, f_bMute);
}

void CSoftphoneEventHandlerExecutor::RequestSystemInformation() {
    Forward(&ISoftphoneEventHandler::RequestSystemInformation);
}

void CSoftphoneEventHandlerExecutor::SetPresentingStatus(bool f_bPresenting) {
    Forward(&ISoftphoneEventHandler::SetPresentingStatus, f_bPresenting);
}

void CSoftphoneEventHandlerExecutor::SetIMNotificationEvent() {
    Forward(&ISoftphoneEventHandler::SetIMNotificationEvent);
}

void CSoftphoneEventHandlerExecutor::SetPresenceStatus(const std::string& f_strPresence) {
    Forward(&ISoftphoneEventHandler::SetPresenceStatus, f_strPresence);
}

void CSoftphoneEventHandlerExecutor::SetDNDStatus(bool f_bDoNotDisturb) {
    Forward(&ISoftphoneEventHandler::SetDNDStatus, f_bDoNotDisturb);
}

}  // namespace wendle
