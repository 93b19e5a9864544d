#include "engine/call_context.h"

#include <array>
#include <utility>

namespace wendle {

std::string GetCallStateName(CallState f_eState) {
    static constexpr std::array kNames{"Incoming", "Outgoing", "Active", "Held", "Ended"};
    return kNames.at(static_cast<std::size_t>(f_eState));
}

CallInfo::CallInfo(std::string f_strCallId, CallState f_eState)
    : callId(std::move(f_strCallId)),
      state(f_eState),
      isIncoming(f_eState != CallState::Outgoing),
      startTime(Clock::now()),
      heldTime(startTime) {}

CallSummary::CallSummary(const std::vector<CallInfo>& f_vecCalls) {
    for (const CallInfo& l_call : f_vecCalls) {
        incoming |= l_call.state == CallState::Incoming;
        outgoing |= l_call.state == CallState::Outgoing;
        active |= l_call.state == CallState::Active;
        held |= l_call.state == CallState::Held;
    }
}

}  // namespace wendle
