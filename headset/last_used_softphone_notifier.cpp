/*
 * Keeps the name of one softphone and lets another take its place only if that one is idle or
 * logged out, or if no name is stored yet. The decision is stored before the platform listener is
 * told, and the two steps can be called apart so that a caller can write to the headsets in
 * between.
 */
#include "headset/last_used_softphone_notifier.h"

namespace wendle {

void CLastUsedSoftphoneNotifier::SetPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) {
    m_pPlatformListener = f_pListener;
}

bool CLastUsedSoftphoneNotifier::UpdateLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) {
    if (!ChooseLastUsedSoftphone(f_strSoftphoneName, f_bIdle)) {
        return false;
    }
    NotifyLastUsedSoftphoneChanged(f_strSoftphoneName);
    return true;
}

bool CLastUsedSoftphoneNotifier::ChooseLastUsedSoftphone(const std::string& f_strSoftphoneName, bool f_bIdle) {
    // The same softphone only refreshes its idle flag; false keeps the listener from being told
    // again.
    if (f_strSoftphoneName == m_strLastUsedSoftphone) {
        m_bIdle = f_bIdle;
        return false;
    }
    // The first softphone counts as logged in without a login report, so if it is busy it cannot
    // be displaced from the start.
    if (m_strLastUsedSoftphone.empty()) {
        m_log.Info("[UpdateLastUsedSoftphone] Last Softphone Used is empty");
        m_bLoggedIn = true;
    } else if (m_bLoggedIn && !m_bIdle) {
        m_log.Info("[UpdateLastUsedSoftphone] Last Softphone Used softphone is not updated");
        return false;
    } else {
        m_log.Info("[UpdateLastUsedSoftphone] Current Last Softphone Used " + m_strLastUsedSoftphone +
                   " has logged out/quit/idle.");
    }

    m_strLastUsedSoftphone = f_strSoftphoneName;
    m_bIdle = f_bIdle;
    m_log.Info("[UpdateLastUsedSoftphone] Last Softphone Used is updated to " + f_strSoftphoneName);
    return true;
}

void CLastUsedSoftphoneNotifier::NotifyLastUsedSoftphoneChanged(const std::string& f_strSoftphoneName) {
    if (m_pPlatformListener != nullptr) {
        m_log.Info("[UpdateLastUsedSoftphone] Notifying platform interface ");
        // A copy, because the listener may remove the softphone that owns the name.
        m_pPlatformListener->OnLastUsedSoftphoneChanged(std::string(f_strSoftphoneName));
    }
}

bool CLastUsedSoftphoneNotifier::UpdateSoftphoneLoginStatus(const std::string& f_strSoftphoneName, bool f_bLoggedIn) {
    if (f_strSoftphoneName != m_strLastUsedSoftphone) {
        return false;
    }
    m_log.Info("[UpdateSoftphoneLoginStatus] Updating SP " + f_strSoftphoneName + " login status ");
    // A login or logout makes the earlier call state void: until its next report the softphone
    // counts as idle and can be displaced.
    if (f_bLoggedIn != m_bLoggedIn) {
        m_bIdle = true;
    }
    m_bLoggedIn = f_bLoggedIn;
    return f_bLoggedIn;
}

}  // namespace wendle
