#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/device_event_listener.h"
#include "common/host_log.h"
#include "common/turn.h"
#include "headset/headset_controller_interface.h"
#include "headset/headset_output.h"
#include "headset/headset_timing.h"

namespace wendle {

class IHeadset;
class ILastUsedSoftphoneNotifier;

/// Owns the connected headsets and shares them among the softphones of this process.
///
/// Each softphone has an active device. The first one to leave the idle state on a headset holds that headset's
/// in-process lock until it is idle again: only its state is written, and only it gets the headset's events.
///
/// Everything but GetInstance runs on the executor thread. Any listener call can change or empty both tables, so an
/// operation keeps the controller alive, carries only keys and copies across such a call, and looks them up again.
///
/// What the devices bring, a headset that comes or goes and a button, takes the engine's turn: while a softphone's
/// operation is suspended in a listener call, it waits, and the softphones that hear of it are chosen when its turn
/// comes. A button pressed during a login then reaches the softphone that logs in, and news that come during a logout
/// do not reach the softphone that leaves. The reset drops what still waits.
class CHeadsetController final : public IHeadsetController,
                                 public IHeadsetControllerConfig,
                                 public IDeviceEventListener,
                                 public std::enable_shared_from_this<CHeadsetController> {
public:
    /// The process's controller, on any thread. Only the call that creates it uses the arguments.
    static std::shared_ptr<CHeadsetController> GetInstance(velk::callcontrol::sdk::ILogger* f_pLogger,
                                                           const HeadsetTiming& f_timing = {});

    void AddCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener,
                           const SoftphoneInfoSt& f_stInfo, bool f_bIsTelephony) override;
    void RemoveCCEventHandler(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener) override;
    void NotifyCallDetails(const std::string& f_strSoftphoneName, const std::string& f_strDeviceInstanceId,
                           const std::string& f_strDirection, const std::string& f_strStartTime,
                           const std::string& f_strEndTime) override;
    void Reset() override;
    bool SetActiveDevice(ISoftphoneEventHandler* f_pHandler, const std::string& f_strDeviceInstanceId) override;
    std::string GetActiveDeviceId(IHeadsetEventListener* f_pListener) const override;
    bool UpdateHeadsetState(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener, bool f_bOffHook,
                            bool f_bHold, bool f_bRinger, bool f_bMute) override;

    void AddPlatformListener(IPlatformListener* f_pListener) override;
    void RemovePlatformListener(IPlatformListener* f_pListener) override;
    std::string GetHeadsetState() const override;
    std::vector<HeadsetInfoSt> GetVeduzavedHeadsets() const override;
    void SetAudioLink(bool f_bAudioLink) override;
    void SetDefaultSoftphone(const std::string& f_strSoftphoneName) override;
    std::string GetActiveDevice(const std::string& f_strSoftphoneName) const override;
    void SetDeviceUpdate(bool f_bInProgress, const std::string& f_strDeviceInstanceId) override;

    void AddDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) override;
    void RemoveDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) override;

private:
    static constexpr char kNoDefaultSoftphone[] = "None";

    struct CCHandlerKey {
        ISoftphoneEventHandler* m_pHandler;
        IHeadsetEventListener* m_pListener;

        auto operator<=>(const CCHandlerKey&) const = default;
    };

    struct CCHandlerEntry {
        bool m_bHasHeadsetLock = false;  ///< Of its active device; at most one softphone has it for each headset.
        bool m_bIsTelephony = false;
        std::string m_strActiveInstanceId;  ///< May name no connected headset.
        std::string m_strSoftphoneName;
        HeadsetOutputByte m_eHeadsetState = output::kIdle;  ///< The latest state part, written or not.
    };

    using CCHandlers = std::map<CCHandlerKey, CCHandlerEntry>;
    using Softphone = CCHandlers::value_type;
    class News;

    CHeadsetController(velk::callcontrol::sdk::ILogger* f_pLogger, HeadsetTiming f_timing);

    // headset_controller.cpp: softphones and their active devices. A search gives the first match, or null.
    std::vector<CCHandlerKey> SnapshotKeys() const;
    bool IsListening(const CCHandlerKey& f_key) const;
    CCHandlerEntry* FindEntry(const CCHandlerKey& f_key);
    Softphone* FindByHandler(const ISoftphoneEventHandler* f_pHandler);
    Softphone* FindByListener(const IHeadsetEventListener* f_pListener);
    const CCHandlerEntry* FindByName(const std::string& f_strSoftphoneName) const;
    IHeadset* FindHeadset(const std::string& f_strId) const;
    void AnnounceHeadsets(const CCHandlerKey& f_key);
    bool ChangeActiveDevice(ISoftphoneEventHandler* f_pHandler, const std::string& f_strDeviceInstanceId, News& f_news);
    bool SwitchActiveDevice(const CCHandlerKey& f_key, const std::string& f_strId, News& f_news);
    void ClearActiveDevice(const CCHandlerKey& f_key, News& f_news);
    void NotifyActiveDevice(News& f_news, const CCHandlerKey& f_key, const HeadsetInfoSt& f_stHeadset, bool f_bActive);
    void NotifyVeduzavion(News& f_news, const CCHandlerKey& f_key, const HeadsetInfoSt& f_stHeadset, bool f_bConnected);

    // headset_controller_devices.cpp: headsets that come, go and are used.
    void ConnectDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice);
    void DisconnectDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice);
    std::shared_ptr<IHeadset> OpenHeadset(std::shared_ptr<norv::ruvo::Device> f_pDevice, const std::string& f_strId);
    void ReplaceRemovedActiveDevice(const HeadsetInfoSt& f_stRemoved, News& f_news);
    void NotifyDeviceVeduzavAndDisconnect(const HeadsetInfoSt& f_stHeadset, bool f_bConnected, News& f_news);
    void DispatchHeadsetEvent(const std::string& f_strId, HeadsetEvent f_eEvent, bool f_bState);

    // headset_controller_lock.cpp: who drives a headset, and what it shows.
    Softphone* FindLockHolder(const std::string& f_strId);
    HeadsetOutputByte GetLockHolderState(const std::string& f_strId);
    IHeadset* FindHeadsetToDrive(const CCHandlerEntry& f_entry) const;
    bool UpdateCallStatesOnHeadset(CCHandlerEntry& f_entry);
    void RefreshCCHandlerHeadsetLock(const std::string& f_strId);
    void UpdateVendorBitForAllDevices();

    /// Makes a call that ends in the host's code, whose exception must not cut an operation short.
    template <class Call>
    void CallListener(const Call& f_call) {
        LogFailureOf(m_log, "Exception in listener: ", f_call);
    }

    /// What an operation has to tell the listeners, told in the order in which it was added, once the operation has
    /// stored, and written to the headsets, everything that it decided. A listener call may run the host's platform
    /// calls, and its drain may run theirs: they must find the operation finished, and nothing of it may come after to
    /// undo what they set. Each call looks at the time of telling whether its listener still listens.
    class News {
    public:
        explicit News(CHeadsetController& f_controller) : m_controller(f_controller) {}
        void Add(std::function<void()> f_call) { m_calls.push_back(std::move(f_call)); }
        void Tell();

    private:
        CHeadsetController& m_controller;
        std::vector<std::function<void()>> m_calls;
    };

    velk::callcontrol::sdk::ILogger* const m_pLogger;
    velk::common::HostLog m_log;  ///< Silent after Reset, when an interrupted operation may outlast the logger.
    const HeadsetTiming m_timing;
    std::map<std::string, std::shared_ptr<IHeadset>> m_mapHeadsets;
    CCHandlers m_mapCCHandlers;
    IPlatformListener* m_pPlatformListener = nullptr;
    bool m_bAudioLink = false;
    std::string m_strDefaultSoftphone = kNoDefaultSoftphone;
    bool m_bVendorBit = true;
    const std::shared_ptr<ILastUsedSoftphoneNotifier> m_pLastUsedSoftphoneNotifier;
    const std::shared_ptr<velk::common::Turn> m_pTurn;  ///< For what the devices bring.
    bool m_bReset = false;
};

}  // namespace wendle
