#pragma once

#include <velk/platform.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "busylight/controller_interface.h"
#include "engine/call_control_interface.h"
#include "headset/headset_controller_interface.h"

namespace velk::callcontrol::sdk {

/// The host's access to the two controllers. It brings the standalone road up, and keeps it up, with an instance of its
/// own for a softphone that never logs in.
class CPlatformInterface final : public IPlatformInterface {
public:
    /// Null, with an error line, while any instance lives; that of an earlier platform interface counts.
    static std::unique_ptr<CPlatformInterface> Create(ILogger& f_logger, IPlatformListener& f_listener);

    ~CPlatformInterface() override;

    std::shared_ptr<ITaskExecutor> GetTaskExecutor() override;
    std::string GetHeadsetState() override;
    std::vector<HeadsetInfoSt> GetVeduzavedHeadsets() override;
    std::vector<HeadsetInfoSt> GetVeduzavedBusylights() override;
    void SetBusylightCurrentSettings(const velk_sdk::busylight::BLConfigurationSettings& f_settings) override;
    std::string GetBusylightCurrentState(std::string& f_strSoftphoneName) override;
    void ProcessDeviceUpgradeSettings(int f_nDeviceType, bool f_bInProgress, const std::string& f_strDeviceId) override;
    void SetDefaultSoftphone(const std::string& f_strSoftphoneName) override;
    std::string GetActiveDevice(const std::string& f_strSoftphoneName) override;
    void UpdateAudioLink(bool f_bAudioLink) override;

private:
    /// What an operation works on. It gets a copy, because a listener may destroy this object meanwhile.
    struct Engine {
        common::HostLog log;
        std::shared_ptr<wendle::IHeadsetControllerConfig> headsets;
        std::shared_ptr<velk_sdk::busylight::IBLController> lights;
    };

    CPlatformInterface(std::unique_ptr<CCallControlInterface> f_pInstance, IPlatformListener& f_listener);

    /// Runs the operation on the executor thread, which the controllers belong to, and waits for it: behind what is
    /// queued, but not for an operation that a drain inside a listener call interrupts to run it.
    void Run(const std::function<void(const Engine&)>& f_operation);

    IPlatformListener* const m_pPlatformListener;
    const std::unique_ptr<CCallControlInterface> m_pInstance;
};

}  // namespace velk::callcontrol::sdk
