#pragma once

#include <velk/listeners.h>

#include <string>

#include "common/host_log.h"

namespace wendle {

/// Remembers which softphone last drove the headsets. While that one is logged in and busy no other displaces it.
class ILastUsedSoftphoneNotifier {
public:
    virtual ~ILastUsedSoftphoneNotifier() = default;

    virtual void SetPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) = 0;

    /// True when the softphone has now become the last-used one. The platform listener is told so as the last step, and
    /// its exception passes to the caller.
    virtual bool UpdateLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) = 0;

    /// The decision of UpdateLastUsedSoftphone alone, stored but not told, for a caller that has more to write first.
    virtual bool ChooseLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) = 0;

    /// The telling of UpdateLastUsedSoftphone alone: the platform listener, if any, hears that the softphone has become
    /// the last-used one. Its exception passes to the caller.
    virtual void NotifyLastUsedSoftphoneChanged(const std::string& f_strSoftphoneName) = 0;

    /// True when this is the last-used softphone and it is logged in.
    virtual bool UpdateSoftphoneLoginStatus(const std::string& f_strSoftphoneName, bool f_bLoggedIn) = 0;
};

class CLastUsedSoftphoneNotifier final : public ILastUsedSoftphoneNotifier {
public:
    explicit CLastUsedSoftphoneNotifier(velk::callcontrol::sdk::ILogger* f_pLogger) : m_log(f_pLogger) {}

    void SetPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) override;
    bool UpdateLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) override;
    bool ChooseLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) override;
    void NotifyLastUsedSoftphoneChanged(const std::string& f_strSoftphoneName) override;
    bool UpdateSoftphoneLoginStatus(const std::string& f_strSoftphoneName, bool f_bLoggedIn) override;

private:
    std::string m_strLastUsedSoftphone;
    bool m_bIdle = false;
    bool m_bLoggedIn = false;
    const velk::common::HostLog m_log;
    velk::callcontrol::sdk::IPlatformListener* m_pPlatformListener = nullptr;
};

}  // namespace wendle
