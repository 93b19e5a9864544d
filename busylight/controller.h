#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "busylight/controller_interface.h"
#include "busylight/controller_table_book.h"
#include "busylight/controller_task_executor.h"
#include "busylight/logger.h"
#include "busylight/state_info.h"
#include "busylight/timing.h"
#include "common/device_event_listener.h"

namespace norv::ruvo {
struct busylight_state_t;
struct color_t;
}  // namespace norv::ruvo

namespace velk_sdk::busylight {

class CBLDevice;
struct BLConfigValues;

/// The busylight controller, in one of two modes.
///
/// In local mode only this process's softphones count, and every change is written to the lights at once. In
/// shared-table mode a change is published to the machine-wide table, and the lights are written when the table hands
/// back the states of all processes: that list replaces the softphone entries, and `m_tableBook` says which of it to
/// believe. A light that arrives in that mode is written once a list has come, after the table has been read afresh.
///
/// A reset stands the controller down until a softphone reports again (`m_bStoodDown`), in either mode.
///
/// It takes no lock: apart from its creation and its last release, everything happens on the executor thread.
class CBLController final : public IBLController,
                            public wendle::IDeviceEventListener,
                            public std::enable_shared_from_this<CBLController> {
public:
    using TaskExecutor = velk_sdk::internal::bl_controller::IBLControllerTaskExecutor;

    /// The process's controller. The call that finds none creates it, in local mode when `f_bForceStandalone` is
    /// set; the arguments of other calls are ignored. Any thread may call it.
    static std::shared_ptr<CBLController> GetInstance(std::shared_ptr<IBusyLightLogger> f_pLogger,
                                                      bool f_bForceStandalone,
                                                      std::shared_ptr<TaskExecutor> f_pTaskExecutor);

    /// A controller that is not the process's.
    static std::shared_ptr<CBLController> Create(std::shared_ptr<IBusyLightLogger> f_pLogger, bool f_bUseSharedMemory,
                                                 std::shared_ptr<TaskExecutor> f_pTaskExecutor, BLTiming f_timing = {});

    /// Joins the table's thread and the timers; leaves the lights as they are.
    ~CBLController() override;

    void ResetBLController() override;
    void HandleStateInfo(const SoftphoneStateInfo& f_stateInfo) override;
    void RemoveSoftphone(const std::string& f_strSoftphone) override;
    bool SetDefaultSoftphone(const std::string& f_strSoftphone) override;
    bool ProcessDeviceUpgrade(int f_nDeviceType, bool f_bInProgress) override;
    void ProcessBLConfigurationSettings(const BLConfigurationSettings& f_settings) override;
    std::string GetState(std::string& f_strSoftphone) override;
    void InsertCustomState(const std::string& f_strPresence, const std::string& f_strColor,
                           const std::string& f_strLedPattern) override;
    void AddPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) override;
    void RemovePlatformListener() override;

    void AddDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) override;
    void RemoveDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) override;

private:
    using LightState = norv::ruvo::busylight_state_t;
    using LightConfigs = std::map<std::string, BLLightConfig>;

    CBLController(std::shared_ptr<IBusyLightLogger> f_pLogger, bool f_bUseSharedMemory,
                  std::shared_ptr<TaskExecutor> f_pTaskExecutor, BLTiming f_timing);

    void Log(LogLevel f_eLevel, const std::string& f_strText) const { m_pLogger->Log(f_eLevel, f_strText); }

    // Writing the lights: controller.cpp. WriteToBLDevice calls the listener, which may release the controller, so
    // whoever goes on after it holds a share.
    bool WriteToBLDevice();
    LightState ComposeLightState(bool f_bRing) const;
    void NotifyPlatformListener() const;
    bool SetBLDevice(LightState f_state);
    void SwitchLightsOff();

    // The priority rule: controller_derivation.cpp.
    void DeriveFinalState(bool& f_bRing);
    bool DeriveCallState(std::string& f_strCallState, bool& f_bRing) const;
    bool IsIMNotificationActive(std::string& f_strSoftphone) const;
    std::string GetFinalStateFromPresenceState(std::string& f_strSoftphone) const;
    bool CallStateOutranksIM(const std::string& f_strCallState) const;

    // The settings: controller_settings.cpp.
    void SetDefaultConfiguration();
    void SetBrightness(const std::string& f_strName);
    void MergeCallStateSettings(const LightConfigs& f_mapConfigs, const std::string& f_strSource);
    void MergePresenceSettings(const LightConfigs& f_mapConfigs, const std::string& f_strSource);
    void RingtonePreview();
    norv::ruvo::color_t ConvertHexToRGBColor(const std::string& f_strColor) const;
    void ApplyColor(LightState& f_state, const std::string& f_strColor) const;

    // The softphones' entries: controller_softphones.cpp. The two On... operations run on helper threads.
    BLStateInfo* FindSoftphone(const std::string& f_strSoftphone) const;
    BLStateInfo& FindOrAddSoftphone(const std::string& f_strSoftphone);
    void UpdateBLStateMap(const SoftphoneStateInfo& f_stateInfo);
    void OpenSharedTable();
    void CloseSharedTable();
    void Publish(const SoftphoneStateInfo& f_stateInfo);
    bool Stage(const BLStateInfo& f_state);
    void Withdraw(const std::string& f_strSoftphone);
    void OnSharedMemData(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates);
    void ProcessBLStateFromSharedMemData(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates);
    void CatchUpWithSharedTable();
    void AdoptMergedStates(const std::vector<BLStateInfo>& f_vecStates);
    void AdoptMergedState(const BLStateInfo& f_state);
    void StartIMClearTimer(BLStateInfo& f_entry);
    void OnIMNotificationTimeout(const std::string& f_strSoftphone);
    void ClearIMNotification(const std::string& f_strSoftphone);
    void PostToSelf(std::function<void(CBLController&)> f_task);

    std::map<std::string, std::shared_ptr<BLStateInfo>> m_mapSoftphoneStates;
    int m_nBrightnessDivisor = 1;
    std::string m_strDefaultSoftphone;
    std::string m_strCurrentState;      ///< "IMNotification" or the governing presence.
    std::string m_strFinalState;        ///< What the lights show: that, or a call state.
    std::string m_strCurrentSoftphone;  ///< Whose `m_strCurrentState` is.
    const std::shared_ptr<IBusyLightLogger> m_pLogger;
    const std::shared_ptr<TaskExecutor> m_pTaskExecutor;
    std::map<std::string, std::shared_ptr<CBLDevice>> m_mapBLDevices;  ///< By instance id.
    const std::shared_ptr<BLConfigValues> m_pConfig;
    bool m_bDeviceUpgradeInProgress = false;
    int m_nUpgradeDeviceType = 0;
    bool m_bRingtonePreview = false;
    bool m_bSoftphoneIntegration = true;
    const bool m_bUseSharedMemory;

    /// Shared-table mode: the table, what this process has published to it and which of its lists count. Its rules
    /// are in its class.
    BLTableBook m_tableBook;

    std::string m_strIMNotificationPriority = BLStateName::IMNotification;
    velk::callcontrol::sdk::IPlatformListener* m_pPlatformListener = nullptr;
    const BLTiming m_timing;

    /// From a reset until a softphone reports again. Work that was queued behind the reset must not switch on a light
    /// that nobody is left to switch off: a device that arrives is then not written (a list from the table that the
    /// reset closed is dropped in any case).
    bool m_bStoodDown = false;

    /// Tells a write that the listener has caused a newer one, or a reset.
    unsigned m_nWriteCount = 0;
};

}  // namespace velk_sdk::busylight
