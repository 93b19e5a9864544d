#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "busylight/controller_interface.h"
#include "busylight/controller_task_executor.h"
#include "busylight/logger.h"
#include "busylight/state_info.h"
#include "busylight/timing.h"
#include "common/device_event_listener.h"

namespace norv::ruvo {
struct busylight_state_t;
}

namespace velk_sdk::busylight {

class CBLDevice;
struct BLConfigValues;

namespace internal {
class IBLSharedMem;
}

/// The busylight controller, in one of two modes.
///
/// In local mode only this process's softphones count, and every change is written to the lights at once. In
/// shared-table mode a change is published to the machine-wide table, and the lights are written when the table hands
/// back the states of all processes.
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
};

}  // namespace velk_sdk::busylight
