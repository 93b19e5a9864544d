#include "engine/call_event_sequencer.h"

#include <algorithm>
#include <utility>

namespace wendle {

using std::chrono::milliseconds;

CCallEventSequencer::CCallEventSequencer(velk::callcontrol::sdk::ILogger* f_pLogger, std::function<TimePoint()> f_fnNow)
    : m_log(f_pLogger), m_fnNow(std::move(f_fnNow)) {}

void CCallEventSequencer::AddSequence(const CallSequence& f_sequence) {
    m_mapPending.emplace(m_fnNow() + milliseconds(f_sequence.timeoutMs), f_sequence);
}

void CCallEventSequencer::OnCallEvent(const CallEvent& f_event) {
    Purge();
    const auto l_itMatch = std::find_if(m_mapPending.begin(), m_mapPending.end(), [&](const auto& f_entry) {
        return f_entry.second.eventType == f_event.type && f_entry.second.callId == f_event.callId;
    });
    if (l_itMatch == m_mapPending.end()) {
        return;
    }
    m_log.Info("Call sequence matched " + f_event.callId);
    // Taken out first: the callback calls the host, which may cause further events to be handled.
    m_mapPending.extract(l_itMatch).mapped().callback();
}

void CCallEventSequencer::Purge() {
    constexpr milliseconds kGrace{2000};
    const TimePoint l_now = m_fnNow();
    while (!m_mapPending.empty() &&
           std::chrono::duration_cast<milliseconds>(l_now - m_mapPending.begin()->first) > kGrace) {
        const CallSequence& l_expired = m_mapPending.begin()->second;
        m_log.Info("Call sequence removed for call ID " + l_expired.callId + "Call Event is " +
                   (l_expired.eventType == CallEventType::CALL_HELD ? "CALL_HELD" : "CALL_ENDED"));
        m_mapPending.erase(m_mapPending.begin());
    }
}

}  // namespace wendle
