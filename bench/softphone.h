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

/// A host that logs in, discards the log, and notes when it is called.
class Softphone final : private sdk::ICallControlListener, private sdk::ILogger {
public:
    Softphone() : instance_(CreateCallControlInstance({"Benchmark", "Velk", "1.0"}, *this, *this, false)) {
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

private:
    void Log(int, const std::string&) override {}

    void OnLoginStatus(int status) override { login_status = status; }
    void OnHeadsetAvailable(const sdk::HeadsetInfoSt&) override { ++headsets; }
    void OnAcceptCall(const std::string&) override { heard.cross(); }
    void OnRejectCall(const std::string&) override { heard.cross(); }
    void OnSystemInformation(const std::string&, const std::string&) override { answered_.cross(); }

    void OnHeadsetRemoved(const sdk::HeadsetInfoSt&) override {}
    void OnHeadsetVeduzaved(const sdk::HeadsetInfoSt&) override {}
    void OnHeadsetDisconnected(const sdk::HeadsetInfoSt&) override {}
    void OnHoldCall(const std::string&) override {}
    void OnResumeCall(const std::string&) override {}
    void OnEndCall(const std::string&) override {}
    void OnCallMute(bool) override {}
    void OnOffHook(const std::string&) override {}
    void OnRedial(const std::string&) override {}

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
