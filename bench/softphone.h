#pragma once

#include <velk/callcontrol.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"

namespace bench {

namespace sdk = velk::callcontrol::sdk;

/// As long as a GUID, so that a copy allocates, as it does for real softphones.
inline std::string call_id(size_t number) {
    std::string id = std::to_string(number);
    return id.insert(0, 36 - id.size(), '0');
}

struct SoftphoneSetup {
    /// Two softphones in one process need names of their own.
    std::string name = "Benchmark";

    /// Does at once what the headset asks, as a user who answers, ends, rejects, holds, resumes and mutes on the
    /// headset sees it: the listener's request becomes the event that reports it done.
    bool obeys_headset = false;
};

/// A host that logs in, discards the log, and notes when it is called.
class Softphone final : private sdk::ICallControlListener, private sdk::ILogger {
public:
    explicit Softphone(const SoftphoneSetup& setup = {})
        : obeys_headset_(setup.obeys_headset),
          instance_(CreateCallControlInstance({setup.name, "Velk", "1.0"}, *this, *this, false)) {
        events_ = instance_ ? instance_->GetSoftphoneEventHandler() : nullptr;
        require(events_ != nullptr, "an instance with a handler");
        events_->SendLoginEvent();
    }

    sdk::ISoftphoneEventHandler& events() { return *events_; }

    void ring(const std::string& call_id) { events_->SendIncomingCallEvent(call_id); }
    void end_call(const std::string& call_id) { events_->SendEndCallEvent(call_id); }

    /// Returns when the library has handled the events so far.
    void catch_up() {
        const auto start = Clock::now();
        events_->RequestSystemInformation();
        answered_.await(start);
    }

    void destroy_instance() { instance_.reset(); }

    std::atomic<int> login_status = sdk::LoggedOut;
    std::atomic<size_t> headsets = 0;

    /// Crossed by a request to accept or to reject a call.
    FinishLine heard;

    /// What the headset asked for so far: calls to accept, end, reject, hold or resume, mute, redial, off hook.
    std::atomic<size_t> requests = 0;

private:
    void Log(int, const std::string&) override {}

    void OnLoginStatus(int status) override { login_status = status; }
    void OnHeadsetAvailable(const sdk::HeadsetInfoSt&) override { ++headsets; }
    void OnAcceptCall(const std::string& call_id) override {
        obey([&] { events_->SendActiveCallEvent(call_id); });
        heard.cross();
    }
    void OnRejectCall(const std::string& call_id) override {
        obey([&] { events_->SendEndCallEvent(call_id); });
        heard.cross();
    }
    void OnSystemInformation(const std::string&, const std::string&) override { answered_.cross(); }

    void OnHoldCall(const std::string& call_id) override {
        obey([&] { events_->SendHoldCallEvent(call_id); });
    }
    void OnResumeCall(const std::string& call_id) override {
        obey([&] { events_->SendActiveCallEvent(call_id); });
    }
    void OnEndCall(const std::string& call_id) override {
        obey([&] { events_->SendEndCallEvent(call_id); });
    }
    void OnCallMute(bool mute) override {
        obey([&] { events_->SendMuteStatus(mute); });
    }
    void OnOffHook(const std::string&) override {
        obey([] {});
    }
    void OnRedial(const std::string&) override {
        obey([] {});
    }

    void OnHeadsetRemoved(const sdk::HeadsetInfoSt&) override {}
    void OnHeadsetVeduzaved(const sdk::HeadsetInfoSt&) override {}
    void OnHeadsetDisconnected(const sdk::HeadsetInfoSt&) override {}

    /// Counted once the answer is on its way, so that what the host does next comes after it.
    template <class Answer>
    void obey(const Answer& answer) {
        if (obeys_headset_) {
            answer();
        }
        ++requests;
    }

    const bool obeys_headset_;

    FinishLine answered_;
    std::shared_ptr<sdk::ISoftphoneEventHandler> events_;
    std::unique_ptr<sdk::ICallControlInterface> instance_;  // Last, because it calls the members above.
};

/// The process's platform interface, made before any softphone's instance, with a host that discards what it hears.
/// While it lives the library drives the lights in local mode: it writes them at each change, at once.
class PlatformHost final : private sdk::IPlatformListener, private sdk::ILogger {
public:
    PlatformHost() : platform_(CreatePlatformInterface(*this, *this, false)) {
        require(platform_ != nullptr, "a platform interface");
    }

private:
    void Log(int, const std::string&) override {}

    void OnHeadsetAttached(const std::vector<sdk::HeadsetInfoSt>&) override {}
    void OnHeadsetDetached(const std::vector<sdk::HeadsetInfoSt>&) override {}
    void OnCallDetails(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&) override {}
    void OnBusylightStateChanged(const std::string&, const std::string&) override {}
    void OnLastUsedSoftphoneChanged(const std::string&) override {}

    std::unique_ptr<sdk::IPlatformInterface> platform_;  // Last, because it calls the members above.
};

}  // namespace bench
