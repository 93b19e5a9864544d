// The controller's operations for the platform interface.

#include <algorithm>

#include "headset/headset.h"
#include "headset/headset_controller.h"
#include "headset/last_used_softphone_notifier.h"
#include "headset/log_text.h"

namespace wendle {

void CHeadsetController::AddPlatformListener(IPlatformListener* f_pListener) {
    if (f_pListener == nullptr) {
        m_log.Error("Invalid Platform Listener");
        return;
    }
    if (m_bReset) {
        return;
    }
    m_log.Info("Add Platform Listener");
    // Stored first, so that the listener can remove itself from inside the call.
    m_pPlatformListener = f_pListener;
    m_pLastUsedSoftphoneNotifier->SetPlatformListener(f_pListener);
    if (!m_mapHeadsets.empty()) {
        const auto l_pSelf = shared_from_this();
        CallListener([&] { f_pListener->OnHeadsetAttached(GetVeduzavedHeadsets()); });
    }
}

void CHeadsetController::RemovePlatformListener(IPlatformListener* f_pListener) {
    if (m_pPlatformListener == nullptr || f_pListener == nullptr) {
        m_log.Error(" Attempt to remove invalid Platform Listener");
    } else if (f_pListener != m_pPlatformListener) {
        m_log.Error("Recieved mismatched platform listener, hence it is not removed");
    } else {
        m_pPlatformListener = nullptr;
        m_pLastUsedSoftphoneNotifier->SetPlatformListener(nullptr);
    }
}

std::string CHeadsetController::GetHeadsetState() const {
    const bool l_bActive =
        std::any_of(m_mapCCHandlers.begin(), m_mapCCHandlers.end(), [](const Softphone& f_softphone) {
            return !f_softphone.second.m_bIsTelephony && f_softphone.second.m_eHeadsetState != output::kIdle;
        });
    return l_bActive ? "Active" : "Idle";
}

std::vector<HeadsetInfoSt> CHeadsetController::GetVeduzavedHeadsets() const {
    std::vector<HeadsetInfoSt> l_vecHeadsets;
    l_vecHeadsets.reserve(m_mapHeadsets.size());
    for (const auto& [l_strId, l_pHeadset] : m_mapHeadsets) {
        l_vecHeadsets.push_back(l_pHeadset->GetDeviceInfo());
    }
    return l_vecHeadsets;
}

void CHeadsetController::SetAudioLink(bool f_bAudioLink) {
    m_bAudioLink = f_bAudioLink;
    for (const auto& [l_strId, l_pHeadset] : m_mapHeadsets) {
        m_log.Info(
            Concat("[SetAudioLink] Writing Audio Link Value : ", OneOrZero(f_bAudioLink), " to device ", l_strId));
        l_pHeadset->SetHeadsetState(GetLockHolderState(l_strId));
        l_pHeadset->SetOnlineBit(f_bAudioLink);
    }
}

void CHeadsetController::SetDefaultSoftphone(const std::string& f_strSoftphoneName) {
    if (f_strSoftphoneName == m_strDefaultSoftphone) {
        m_log.Info("[SetDefaultSoftphone] Default SP is already set to -> " + f_strSoftphoneName +
                   ". No update is required");
        return;
    }
    m_log.Info("[SetDefaultSoftphone] Default SP -> " + f_strSoftphoneName);
    if (f_strSoftphoneName == kNoDefaultSoftphone) {
        m_bVendorBit = true;
    } else if (const CCHandlerEntry* const l_pEntry = FindByName(f_strSoftphoneName)) {
        m_log.Info("[SetDefaultSoftphone] Found Default SP");
        m_bVendorBit = !l_pEntry->m_bIsTelephony;
    } else {
        m_bVendorBit = false;
    }
    m_strDefaultSoftphone = f_strSoftphoneName;
    UpdateVendorBitForAllDevices();
}

std::string CHeadsetController::GetActiveDevice(const std::string& f_strSoftphoneName) const {
    const CCHandlerEntry* const l_pEntry = FindByName(f_strSoftphoneName);
    if (l_pEntry == nullptr) {
        return {};
    }
    m_log.Info("[GetActiveDevice] Found active device" + l_pEntry->m_strActiveInstanceId + " for SP " +
               f_strSoftphoneName);
    return l_pEntry->m_strActiveInstanceId;
}

void CHeadsetController::SetDeviceUpdate(bool f_bInProgress, const std::string& f_strDeviceInstanceId) {
    m_log.Info("SetDeviceUpdate start");
    if (IHeadset* const l_pHeadset = FindHeadset(f_strDeviceInstanceId)) {
        m_log.Debug("SetDeviceUpdate: found device ");
        l_pHeadset->SetDeviceUpgradeInProgress(f_bInProgress);
    }
}

}  // namespace wendle
