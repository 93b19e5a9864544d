// The controller's life, its softphones and their active devices.

#include "headset/headset_controller.h"

#include <utility>

#include "common/process_instance.h"
#include "headset/headset.h"
#include "headset/last_used_softphone_notifier.h"

namespace wendle {
namespace {

velk::common::ProcessInstance<CHeadsetController> s_instance;

}  // namespace

std::shared_ptr<CHeadsetController> CHeadsetController::GetInstance(velk::callcontrol::sdk::ILogger* f_pLogger,
                                                                    const HeadsetTiming& f_timing) {
    return s_instance.GetOrCreate(
        [&] { return std::shared_ptr<CHeadsetController>(new CHeadsetController(f_pLogger, f_timing)); });
}

CHeadsetController::CHeadsetController(velk::callcontrol::sdk::ILogger* f_pLogger, HeadsetTiming f_timing)
    : m_pLogger(f_pLogger),
      m_log(f_pLogger),
      m_timing(std::move(f_timing)),
      m_pLastUsedSoftphoneNotifier(std::make_shared<CLastUsedSoftphoneNotifier>(f_pLogger)),
      m_pTurn(std::make_shared<velk::common::Turn>(velk::common::HostLog(f_pLogger), "CHeadsetController")) {
    m_log.Debug("Constructing CHeadsetController");
}

void CHeadsetController::Reset() {
    m_bReset = true;
    // While the logger still lives: what the devices brought and waits for the turn goes with the controller.
    m_pTurn->Close();
    m_log = velk::common::HostLog(nullptr);
    for (const auto& [l_strId, l_pHeadset] : std::exchange(m_mapHeadsets, {})) {
        l_pHeadset->Close();
    }
    // The listeners are about to be destroyed, and an operation that one of them interrupted has yet to finish.
    m_mapCCHandlers.clear();
    m_pPlatformListener = nullptr;
    m_pLastUsedSoftphoneNotifier->SetPlatformListener(nullptr);
    s_instance.Forget(*this);
}

void CHeadsetController::AddCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener,
                                           const SoftphoneInfoSt& f_stInfo, bool f_bIsTelephony) {
    if (f_pHandler == nullptr) {
        m_log.Error("Invalid CC Event Handler");
        return;
    }
    if (m_bReset) {
        return;
    }
    const auto l_pSelf = shared_from_this();
    m_log.Info("Add CC event handler");
    std::string l_strActiveInstanceId;
    m_log.Info("l_strActiveInstanceId is " + l_strActiveInstanceId);
    if (!m_mapHeadsets.empty()) {
        l_strActiveInstanceId = m_mapHeadsets.begin()->first;
        m_log.Info("Selecting device for setting as active: " + l_strActiveInstanceId);
    }

    // The entry comes first, so that a listener that removes its softphone finds it.
    const CCHandlerKey l_key{f_pHandler, f_pListener};
    m_mapCCHandlers[l_key] = {
        .m_bIsTelephony = f_bIsTelephony,
        .m_strActiveInstanceId = l_strActiveInstanceId,
        .m_strSoftphoneName = f_stInfo.SoftphoneName,
    };
    m_pLastUsedSoftphoneNotifier->UpdateSoftphoneLoginStatus(f_stInfo.SoftphoneName, true);
    AnnounceHeadsets(l_key);
}

void CHeadsetController::AnnounceHeadsets(const CCHandlerKey& f_key) {
    News l_news(*this);
    const std::vector<HeadsetInfoSt> l_vecHeadsets = GetVeduzavedHeadsets();
    for (const HeadsetInfoSt& l_stHeadset : l_vecHeadsets) {
        NotifyVeduzavion(l_news, f_key, l_stHeadset, true);
    }
    const CCHandlerEntry* const l_pEntry = FindEntry(f_key);
    if (l_pEntry != nullptr && !l_vecHeadsets.empty() &&
        l_pEntry->m_strActiveInstanceId == l_vecHeadsets.front().DeviceInstanceId) {
        NotifyActiveDevice(l_news, f_key, l_vecHeadsets.front(), true);
    }
    l_news.Tell();
}

void CHeadsetController::RemoveCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener) {
    m_log.Info("Remove CC event handler");
    const auto l_itSoftphone = m_mapCCHandlers.find({f_pHandler, f_pListener});
    if (l_itSoftphone == m_mapCCHandlers.end()) {
        return;
    }
    const CCHandlerEntry l_entry = l_itSoftphone->second;
    if (l_entry.m_strSoftphoneName == m_strDefaultSoftphone) {
        SetDefaultSoftphone(kNoDefaultSoftphone);
    }
    m_pLastUsedSoftphoneNotifier->UpdateSoftphoneLoginStatus(l_entry.m_strSoftphoneName, false);
    m_mapCCHandlers.erase(l_itSoftphone);

    if (l_entry.m_bHasHeadsetLock) {
        const std::string& l_strId = l_entry.m_strActiveInstanceId;
        m_log.Info("Removed softphone event handler was using active device: " + l_strId);
        if (IHeadset* const l_pHeadset = FindHeadset(l_strId)) {
            l_pHeadset->SetAsInactiveDevice();
        } else {
            m_log.Error("Unable to find active device: " + l_strId);
        }
        RefreshCCHandlerHeadsetLock(l_strId);
    }
}

bool CHeadsetController::SetActiveDevice(ISoftphoneEventHandler* f_pHandler, const std::string& f_strDeviceInstanceId) {
    const auto l_pSelf = shared_from_this();
    News l_news(*this);
    const bool l_bChanged = ChangeActiveDevice(f_pHandler, f_strDeviceInstanceId, l_news);
    l_news.Tell();
    return l_bChanged && FindByHandler(f_pHandler) != nullptr;  // else the listener has removed the softphone
}

bool CHeadsetController::ChangeActiveDevice(ISoftphoneEventHandler* f_pHandler,
                                            const std::string& f_strDeviceInstanceId, News& f_news) {
    const Softphone* const l_pSoftphone = FindByHandler(f_pHandler);
    if (l_pSoftphone == nullptr) {
        m_log.Error("Softphone handler not present in the list");
        return false;
    }
    if (l_pSoftphone->second.m_strActiveInstanceId == f_strDeviceInstanceId) {
        m_log.Info("Active device instance is already set to: " + f_strDeviceInstanceId);
        return false;
    }
    if (f_strDeviceInstanceId.empty()) {
        m_log.Info("Clearing Active device instance");
        ClearActiveDevice(l_pSoftphone->first, f_news);
        return false;
    }
    if (f_strDeviceInstanceId != kUnsupportedDevice && FindHeadset(f_strDeviceInstanceId) == nullptr) {
        m_log.Error("Device instance not found: " + f_strDeviceInstanceId);
        return false;
    }
    m_log.Info("Setting active device to: " + f_strDeviceInstanceId);
    return SwitchActiveDevice(l_pSoftphone->first, f_strDeviceInstanceId, f_news);
}

bool CHeadsetController::SwitchActiveDevice(const CCHandlerKey& f_key, const std::string& f_strId, News& f_news) {
    ClearActiveDevice(f_key, f_news);
    CCHandlerEntry& l_entry = m_mapCCHandlers.at(f_key);  // no listener has been called since it was found
    l_entry.m_strActiveInstanceId = f_strId;
    const IHeadset* const l_pHeadset = FindHeadset(f_strId);
    if (l_pHeadset != nullptr && f_key.m_pListener != nullptr) {
        UpdateCallStatesOnHeadset(l_entry);
        NotifyActiveDevice(f_news, f_key, l_pHeadset->GetDeviceInfo(), true);
    }
    return true;
}

void CHeadsetController::ClearActiveDevice(const CCHandlerKey& f_key, News& f_news) {
    CCHandlerEntry& l_entry = m_mapCCHandlers.at(f_key);
    const std::string l_strId = std::exchange(l_entry.m_strActiveInstanceId, {});
    const bool l_bHadLock = std::exchange(l_entry.m_bHasHeadsetLock, false);
    IHeadset* const l_pHeadset = FindHeadset(l_strId);
    if (l_pHeadset == nullptr) {
        m_log.Info("Device not found, just clearing existing active device");
        return;
    }
    m_log.Info("Clearing existing active device: " + l_strId);
    if (l_bHadLock) {
        m_log.Info("Setting device as inactive");
        l_pHeadset->SetAsInactiveDevice();
        RefreshCCHandlerHeadsetLock(l_strId);
    }
    NotifyActiveDevice(f_news, f_key, l_pHeadset->GetDeviceInfo(), false);
}

std::string CHeadsetController::GetActiveDeviceId(IHeadsetEventListener* f_pListener) const {
    for (const auto& [l_key, l_entry] : m_mapCCHandlers) {
        if (l_key.m_pListener == f_pListener) {
            return l_entry.m_strActiveInstanceId;
        }
    }
    return {};
}

void CHeadsetController::NotifyCallDetails(const std::string& f_strSoftphoneName,
                                           const std::string& f_strDeviceInstanceId, const std::string& f_strDirection,
                                           const std::string& f_strStartTime, const std::string& f_strEndTime) {
    if (m_pPlatformListener == nullptr) {
        return;
    }
    m_log.Info("Notifying Call Details");
    std::string l_strName = f_strSoftphoneName;
    if (l_strName.empty()) {
        for (const auto& [l_key, l_entry] : m_mapCCHandlers) {
            if (l_entry.m_strActiveInstanceId == f_strDeviceInstanceId) {
                l_strName = l_entry.m_strSoftphoneName;
                break;
            }
        }
    }
    std::string l_strId = f_strDeviceInstanceId;
    if (const CCHandlerEntry* const l_pEntry = l_strId.empty() ? FindByName(f_strSoftphoneName) : nullptr) {
        l_strId = l_pEntry->m_strActiveInstanceId;
    }
    const IHeadset* const l_pHeadset = FindHeadset(l_strId);
    const std::string l_strHeadsetName = l_pHeadset != nullptr ? l_pHeadset->GetDeviceInfo().HeadsetName : "";

    const auto l_pSelf = shared_from_this();
    CallListener([&] {
        m_pPlatformListener->OnCallDetails(l_strName, l_strHeadsetName, l_strId, f_strDirection, f_strStartTime,
                                           f_strEndTime);
    });
}

void CHeadsetController::NotifyActiveDevice(News& f_news, const CCHandlerKey& f_key, const HeadsetInfoSt& f_stHeadset,
                                            bool f_bActive) {
    f_news.Add([this, f_key, f_stHeadset, f_bActive] {
        if (IsListening(f_key)) {
            f_key.m_pListener->OnActiveDeviceChanged(f_stHeadset, f_bActive);
        }
    });
}

void CHeadsetController::NotifyVeduzavion(News& f_news, const CCHandlerKey& f_key, const HeadsetInfoSt& f_stHeadset,
                                          bool f_bConnected) {
    f_news.Add([this, f_key, f_stHeadset, f_bConnected] {
        // Unless a reset inside an earlier call has taken the headset, or the softphone, away.
        if (IsListening(f_key) && (FindHeadset(f_stHeadset.DeviceInstanceId) != nullptr) == f_bConnected) {
            f_key.m_pListener->OnHeadsetVeduzavionChanged(f_stHeadset, f_bConnected);
        }
    });
}

void CHeadsetController::News::Tell() {
    for (const std::function<void()>& l_call : std::exchange(m_calls, {})) {
        m_controller.CallListener(l_call);
    }
}

std::vector<CHeadsetController::CCHandlerKey> CHeadsetController::SnapshotKeys() const {
    std::vector<CCHandlerKey> l_vecKeys;
    l_vecKeys.reserve(m_mapCCHandlers.size());
    for (const auto& [l_key, l_entry] : m_mapCCHandlers) {
        l_vecKeys.push_back(l_key);
    }
    return l_vecKeys;
}

bool CHeadsetController::IsListening(const CCHandlerKey& f_key) const {
    return f_key.m_pListener != nullptr && m_mapCCHandlers.contains(f_key);
}

CHeadsetController::CCHandlerEntry* CHeadsetController::FindEntry(const CCHandlerKey& f_key) {
    const auto l_itSoftphone = m_mapCCHandlers.find(f_key);
    return l_itSoftphone != m_mapCCHandlers.end() ? &l_itSoftphone->second : nullptr;
}

CHeadsetController::Softphone* CHeadsetController::FindByHandler(const ISoftphoneEventHandler* f_pHandler) {
    for (Softphone& l_softphone : m_mapCCHandlers) {
        if (l_softphone.first.m_pHandler == f_pHandler) {
            return &l_softphone;
        }
    }
    return nullptr;
}

CHeadsetController::Softphone* CHeadsetController::FindByListener(const IHeadsetEventListener* f_pListener) {
    for (Softphone& l_softphone : m_mapCCHandlers) {
        // Null is no identity: every softphone without a listener has it.
        if (f_pListener != nullptr && l_softphone.first.m_pListener == f_pListener) {
            return &l_softphone;
        }
    }
    return nullptr;
}

const CHeadsetController::CCHandlerEntry* CHeadsetController::FindByName(const std::string& f_strSoftphoneName) const {
    for (const auto& [l_key, l_entry] : m_mapCCHandlers) {
        if (l_entry.m_strSoftphoneName == f_strSoftphoneName) {
            return &l_entry;
        }
    }
    return nullptr;
}

IHeadset* CHeadsetController::FindHeadset(const std::string& f_strId) const {
    const auto l_itHeadset = m_mapHeadsets.find(f_strId);
    return l_itHeadset != m_mapHeadsets.end() ? l_itHeadset->second.get() : nullptr;
}

}  // namespace wendle
