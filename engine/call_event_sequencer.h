#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "common/host_log.h"

namespace wendle {

enum class CallEventType : std::int32_t { CALL_HELD, CALL_ENDED };

/// An action that waits until the softphone confirms that a call was held or has ended.
struct CallSequence {
    std::function<void()> callback;
    std::uint64_t timeoutMs = 0;
    CallEventType eventType = CallEventType::CALL_HELD;
    std::string callId;
};

/// Such a confirmation.
struct CallEvent {
    CallEventType type;
    std::string callId;
};

class ICallEventSequencer {
public:
    virtual ~ICallEventSequencer() = default;
    virtual void AddSequence(const CallSequence& f_sequence) = 0;

    /// Runs and removes the matching sequence with the earliest deadline, if there is one.
    virtual void OnCallEvent(const CallEvent& f_event) = 0;
};

/// Holds the second step of a headset action back until the first is confirmed. There is no timer: a sequence that is
/// more than two seconds past its deadline is dropped by the next event.
class CCallEventSequencer final : public ICallEventSequencer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit CCallEventSequencer(velk::callcontrol::sdk::ILogger* f_pLogger,
                                 std::function<TimePoint()> f_fnNow = std::chrono::steady_clock::now);

    void AddSequence(const CallSequence& f_sequence) override;
    void OnCallEvent(const CallEvent& f_event) override;

private:
    void Purge();

    const velk::common::HostLog m_log;
    const std::function<TimePoint()> m_fnNow;
    std::multimap<TimePoint, CallSequence> m_mapPending;  ///< By deadline; a coarse clock gives equal ones.
};

}  // namespace wendle
