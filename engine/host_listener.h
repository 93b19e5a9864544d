#pragma once

#include <velk/listeners.h>

#include <string>

#include "common/host_log.h"

namespace velk::callcontrol::sdk {

/// Stands between the engine and a softphone's listener. An exception of the listener is logged and costs that one
/// call; and once the instance is gone, so that the listener may be too, what is left of an interrupted task no longer
/// reaches it.
class CHostListener final : public ICallControlListener {
public:
    CHostListener(ICallControlListener& f_host, ILogger* f_pLogger) : m_pHost(&f_host), m_log(f_pLogger) {}

    /// On the executor thread, as the calls are.
    void Detach() { m_pHost = nullptr; }

    void OnLoginStatus(int f_nStatus) override { Call(&Host::OnLoginStatus, f_nStatus); }
    void OnHeadsetAvailable(const HeadsetInfoSt& f_headset) override { Call(&Host::OnHeadsetAvailable, f_headset); }
    void OnHeadsetRemoved(const HeadsetInfoSt& f_headset) override { Call(&Host::OnHeadsetRemoved, f_headset); }
    void OnHeadsetVeduzaved(const HeadsetInfoSt& f_headset) override { Call(&Host::OnHeadsetVeduzaved, f_headset); }
    void OnHeadsetDisconnected(const HeadsetInfoSt& f_headset) override {
        Call(&Host::OnHeadsetDisconnected, f_headset);
    }
    void OnAcceptCall(const std::string& f_strCallId) override { Call(&Host::OnAcceptCall, f_strCallId); }
    void OnHoldCall(const std::string& f_strCallId) override { Call(&Host::OnHoldCall, f_strCallId); }
    void OnResumeCall(const std::string& f_strCallId) override { Call(&Host::OnResumeCall, f_strCallId); }
    void OnEndCall(const std::string& f_strCallId) override { Call(&Host::OnEndCall, f_strCallId); }
    void OnRejectCall(const std::string& f_strCallId) override { Call(&Host::OnRejectCall, f_strCallId); }
    void OnCallMute(bool f_bMute) override { Call(&Host::OnCallMute, f_bMute); }
    void OnOffHook(const std::string& f_strDeviceId) override { Call(&Host::OnOffHook, f_strDeviceId); }
    void OnRedial(const std::string& f_strDeviceId) override { Call(&Host::OnRedial, f_strDeviceId); }
    void OnSystemInformation(const std::string& f_strName, const std::string& f_strVersion) override {
        Call(&Host::OnSystemInformation, f_strName, f_strVersion);
    }

private:
    using Host = ICallControlListener;

    template <class Operation, class... Arguments>
    void Call(Operation f_operation, const Arguments&... f_arguments) {
        if (m_pHost != nullptr) {
            LogFailureOf(m_log, common::kListenerThrew, [&] { (m_pHost->*f_operation)(f_arguments...); });
        }
    }

    Host* m_pHost;
    const common::HostLog m_log;
};

}  // namespace velk::callcontrol::sdk
