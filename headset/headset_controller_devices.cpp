// The controller's headsets: their arrival, their removal and their events.

#include <exception>
#include <utility>

#include "devicelib/base/text.h"
#include "devicelib/io/call_control.h"
#include "devicelib/model/device.h"
#include "headset/headset.h"
#include "headset/headset_controller.h"
#include "headset/log_text.h"

namespace wendle {

using norv::ruvo::to_utf8_string;

void CHeadsetController::AddDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    if (m_bReset) {
        return ConnectDevice(std::move(f_pDevice));  // which says that it comes too late
    }
    m_pTurn->Take([l_pSelf = shared_from_this(), f_pDevice = std::move(f_pDevice)]() mutable {
        l_pSelf->ConnectDevice(std::move(f_pDevice));
    });
}

void CHeadsetController::RemoveDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    if (m_bReset) {
        return DisconnectDevice(std::move(f_pDevice));
    }
    m_pTurn->Take([l_pSelf = shared_from_this(), f_pDevice = std::move(f_pDevice)]() mutable {
        l_pSelf->DisconnectDevice(std::move(f_pDevice));
    });
}

void CHeadsetController::ConnectDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    // The scanner stops after the reset, and the logger lives until it has.
    const velk::common::HostLog l_log(m_pLogger);
    const std::string l_strId = to_utf8_string(f_pDevice->get_instance_id());
    l_log.Info("(Added) Device Info " + to_utf8_string(f_pDevice->get_product_name()) + " instance id " + l_strId);
    if (m_bReset) {
        l_log.Error("HeadsetController instance is not valid, returning");
        return;
    }
    std::shared_ptr<IHeadset> l_pHeadset = OpenHeadset(std::move(f_pDevice), l_strId);
    if (!l_pHeadset) {
        return;
    }
    const HeadsetInfoSt l_stHeadset = l_pHeadset->GetDeviceInfo();
    m_mapHeadsets.try_emplace(l_strId, l_pHeadset);
    l_pHeadset.reset();  // A duplicate must not be left running where a reset cannot find it.

    const auto l_pSelf = shared_from_this();
    News l_news(*this);
    NotifyDeviceVeduzavAndDisconnect(l_stHeadset, true, l_news);
    for (const CCHandlerKey& l_key : SnapshotKeys()) {
        const CCHandlerEntry& l_entry = m_mapCCHandlers.at(l_key);
        if (l_entry.m_strActiveInstanceId.empty()) {
            m_log.Info("Setting active device for softphone " + l_entry.m_strSoftphoneName);
            ChangeActiveDevice(l_key.m_pHandler, l_strId, l_news);
        } else {
            m_log.Info("Active device for softphone " + l_entry.m_strSoftphoneName + " already set to " +
                       l_entry.m_strActiveInstanceId);
        }
    }
    l_news.Tell();
}

std::shared_ptr<IHeadset> CHeadsetController::OpenHeadset(std::shared_ptr<norv::ruvo::Device> f_pDevice,
                                                          const std::string& f_strId) {
    try {
        std::shared_ptr<norv::ruvo::CallControl> l_pCallControl = f_pDevice->create_callcontrol_interface();
        if (!l_pCallControl) {
            m_log.Error("Unable to obtain call control, ignoring device " + f_strId);
            return nullptr;
        }
        auto l_pHeadset = CHeadset::Create(std::move(f_pDevice), std::move(l_pCallControl), m_pLogger, m_bVendorBit,
                                           m_bAudioLink, m_timing);
        l_pHeadset->SetHeadsetEventCallback(
            [l_pWeakSelf = weak_from_this()](const std::string& f_strSourceId, HeadsetEvent f_eEvent, bool f_bState) {
                if (const auto l_pSelf = l_pWeakSelf.lock(); l_pSelf && !l_pSelf->m_bReset) {
                    l_pSelf->m_pTurn->Take([l_pSelf, f_strSourceId, f_eEvent, f_bState] {
                        l_pSelf->DispatchHeadsetEvent(f_strSourceId, f_eEvent, f_bState);
                    });
                }
            });
        return l_pHeadset;
    } catch (const std::exception& l_error) {
        m_log.Error(Concat("Caught RUVO exception ", l_error.what()));
        m_log.Error("Ignoring device " + f_strId);
        return nullptr;
    }
}

void CHeadsetController::DisconnectDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    const std::string l_strId = to_utf8_string(f_pDevice->get_instance_id());
    m_log.Info("(Removed) Device Info " + to_utf8_string(f_pDevice->get_product_name()) + " instance id " + l_strId);
    // Neither the device nor its headset may be left running where a reset cannot find it.
    f_pDevice.reset();
    const auto l_removed = m_mapHeadsets.extract(l_strId);
    if (l_removed.empty()) {
        return;
    }
    IHeadset& l_headset = *l_removed.mapped();
    l_headset.Close();

    // The whole removal is stored, and the softphones that used the headset are given the next one, before anybody
    // hears of it.
    const auto l_pSelf = shared_from_this();
    News l_news(*this);
    NotifyDeviceVeduzavAndDisconnect(l_headset.GetDeviceInfo(), false, l_news);
    ReplaceRemovedActiveDevice(l_headset.GetDeviceInfo(), l_news);
    l_news.Tell();
    m_log.Info("[RemoveDevice]Device removed from list");
}

void CHeadsetController::ReplaceRemovedActiveDevice(const HeadsetInfoSt& f_stRemoved, News& f_news) {
    for (const CCHandlerKey& l_key : SnapshotKeys()) {
        CCHandlerEntry& l_entry = m_mapCCHandlers.at(l_key);
        if (l_entry.m_strActiveInstanceId != f_stRemoved.DeviceInstanceId) {
            continue;
        }
        m_log.Info("Clearing active device id for softphone " + l_entry.m_strSoftphoneName);
        l_entry.m_bHasHeadsetLock = false;
        l_entry.m_strActiveInstanceId.clear();
        NotifyActiveDevice(f_news, l_key, f_stRemoved, false);
        if (!m_mapHeadsets.empty()) {
            const std::string l_strNextId = m_mapHeadsets.begin()->first;
            ChangeActiveDevice(l_key.m_pHandler, l_strNextId, f_news);
            m_log.Info("Set new active device : " + l_strNextId);
        }
    }
}

void CHeadsetController::NotifyDeviceVeduzavAndDisconnect(const HeadsetInfoSt& f_stHeadset, bool f_bConnected,
                                                          News& f_news) {
    m_log.Info(Concat("[NotifyDeviceVeduzavAndDisconnect] Device Name ", f_stHeadset.HeadsetName,
                      "Veduzavion status : ", OneOrZero(f_bConnected)));
    for (const auto& [l_key, l_entry] : m_mapCCHandlers) {
        m_log.Info("[NotifyDeviceVeduzavAndDisconnect] Sending Headsetconnected event to " +
                   l_entry.m_strSoftphoneName);
        NotifyVeduzavion(f_news, l_key, f_stHeadset, f_bConnected);
    }

    if (m_pPlatformListener != nullptr) {
        m_log.Info(
            "[NotifyDeviceVeduzavAndDisconnect] Notifying platform listeners of headset connection/disconnection");
        f_news.Add(
            [this, l_strId = f_stHeadset.DeviceInstanceId, f_bConnected, l_vecHeadsets = GetVeduzavedHeadsets()] {
                // The listener may have gone with a reset inside an earlier call.
                if (m_pPlatformListener != nullptr && (FindHeadset(l_strId) != nullptr) == f_bConnected) {
                    const auto l_pNotify =
                        f_bConnected ? &IPlatformListener::OnHeadsetAttached : &IPlatformListener::OnHeadsetDetached;
                    (m_pPlatformListener->*l_pNotify)(l_vecHeadsets);
                }
            });
    }
}

void CHeadsetController::DispatchHeadsetEvent(const std::string& f_strId, HeadsetEvent f_eEvent, bool f_bState) {
    const auto l_deliver = [&](IHeadsetEventListener* f_pListener) {
        CallListener([&] { f_pListener->OnHeadsetEvent(f_strId, f_eEvent, f_bState); });
    };

    const Softphone* const l_pHolder = FindLockHolder(f_strId);
    if (l_pHolder == nullptr) {
        m_log.Info("Notifying event to all clients");
        for (const CCHandlerKey& l_key : SnapshotKeys()) {
            if (IsListening(l_key)) {
                l_deliver(l_key.m_pListener);
            }
        }
    } else if (l_pHolder->first.m_pListener == nullptr) {
        m_log.Error("Headset Event Listener is null");
    } else if (f_eEvent == HeadsetEvent::Redial) {
        m_log.Error("Ignoring unexpected redial event on non-idle headset");
    } else {
        m_log.Info(Concat("Notifying event to ", l_pHolder->second.m_strSoftphoneName));
        l_deliver(l_pHolder->first.m_pListener);
    }
}

}  // namespace wendle
