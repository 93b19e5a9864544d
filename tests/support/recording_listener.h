#pragma once

#include <velk/listeners.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/recorder.h"

namespace test {

/// Keeps a listener's calls as texts such as "OnAcceptCall(c1)" or "OnSystemInformation(name, 1.0)".
class CallRecorder {
public:
    Recorder<std::string> calls;

    /// Has `reaction` run inside each later call, with the call's text, just before the call is recorded.
    void react(std::function<void(const std::string&)> reaction);

protected:
    void record(const std::string& name, const std::vector<std::string>& arguments);

private:
    std::mutex mutex_;
    std::function<void(const std::string&)> reaction_;
};

/// A softphone's listener. A headset is written as its name and a flag as 1 or 0.
class RecordingListener : public velk::callcontrol::sdk::ICallControlListener, public CallRecorder {
public:
    using Headset = velk::callcontrol::sdk::HeadsetInfoSt;

    /// The whole record of each call about a headset.
    Recorder<Headset> headsets;

    void OnLoginStatus(int status) override { record("OnLoginStatus", {std::to_string(status)}); }
    void OnHeadsetAvailable(const Headset& headset) override { record_headset("OnHeadsetAvailable", headset); }
    void OnHeadsetRemoved(const Headset& headset) override { record_headset("OnHeadsetRemoved", headset); }
    void OnHeadsetVeduzaved(const Headset& headset) override { record_headset("OnHeadsetVeduzaved", headset); }
    void OnHeadsetDisconnected(const Headset& headset) override { record_headset("OnHeadsetDisconnected", headset); }
    void OnAcceptCall(const std::string& id) override { record("OnAcceptCall", {id}); }
    void OnHoldCall(const std::string& id) override { record("OnHoldCall", {id}); }
    void OnResumeCall(const std::string& id) override { record("OnResumeCall", {id}); }
    void OnEndCall(const std::string& id) override { record("OnEndCall", {id}); }
    void OnRejectCall(const std::string& id) override { record("OnRejectCall", {id}); }
    void OnCallMute(bool mute) override { record("OnCallMute", {mute ? "1" : "0"}); }
    void OnOffHook(const std::string& device) override { record("OnOffHook", {device}); }
    void OnRedial(const std::string& device) override { record("OnRedial", {device}); }
    void OnSystemInformation(const std::string& name, const std::string& version) override {
        record("OnSystemInformation", {name, version});
    }

private:
    void record_headset(const std::string& name, const Headset& headset);
};

/// A platform listener. A list of headsets is written as their names.
class RecordingPlatformListener : public velk::callcontrol::sdk::IPlatformListener, public CallRecorder {
public:
    using Headsets = std::vector<velk::callcontrol::sdk::HeadsetInfoSt>;

    void OnHeadsetAttached(const Headsets& headsets) override { record_headsets("OnHeadsetAttached", headsets); }
    void OnHeadsetDetached(const Headsets& headsets) override { record_headsets("OnHeadsetDetached", headsets); }
    void OnCallDetails(const std::string& softphone, const std::string& headset, const std::string& device,
                       const std::string& direction, const std::string& start, const std::string& end) override {
        record("OnCallDetails", {softphone, headset, device, direction, start, end});
    }
    void OnBusylightStateChanged(const std::string& state, const std::string& softphone) override {
        record("OnBusylightStateChanged", {state, softphone});
    }
    void OnLastUsedSoftphoneChanged(const std::string& softphone) override {
        record("OnLastUsedSoftphoneChanged", {softphone});
    }

private:
    void record_headsets(const std::string& name, const Headsets& headsets);
};

}  // namespace test
