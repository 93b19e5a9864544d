#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace wendle {

enum class CallState : std::int32_t { Incoming, Outgoing, Active, Held, Ended };

std::string GetCallStateName(CallState f_eState);

struct CallInfo {
    using Clock = std::chrono::steady_clock;

    CallInfo(std::string f_strCallId, CallState f_eState);

    std::string callId;
    CallState state;
    bool isIncoming;  ///< False only for a call that was first reported as outgoing.
    Clock::time_point startTime;
    Clock::time_point heldTime;  ///< When the softphone last reported a hold; at first the start time.
};

/// The states that occur in a call list.
struct CallSummary {
    explicit CallSummary(const std::vector<CallInfo>& f_vecCalls);

    bool OffHook() const { return active || outgoing; }

    bool incoming = false;
    bool outgoing = false;
    bool active = false;
    bool held = false;
};

class IReadOnlyCallContext {
public:
    virtual ~IReadOnlyCallContext() = default;
    virtual const std::vector<CallInfo>& GetCalls() const = 0;
    virtual bool GetMuteStatus() const = 0;
};

class IReadWriteCallContext {
public:
    virtual ~IReadWriteCallContext() = default;
    virtual std::vector<CallInfo>& GetCalls() = 0;
    virtual bool GetMuteStatus() const = 0;
    virtual void SetMuteStatus(bool f_bMute) = 0;
};

/// One softphone's calls, oldest first, and its mute state. Ids are unique, and at most one call is active or outgoing.
class CCallContext final : public IReadOnlyCallContext, public IReadWriteCallContext {
public:
    const std::vector<CallInfo>& GetCalls() const override { return m_vecCalls; }
    std::vector<CallInfo>& GetCalls() override { return m_vecCalls; }
    bool GetMuteStatus() const override { return m_bMute; }
    void SetMuteStatus(bool f_bMute) override { m_bMute = f_bMute; }

private:
    std::vector<CallInfo> m_vecCalls;
    bool m_bMute = false;
};

}  // namespace wendle
