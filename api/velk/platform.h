#pragma once

#include <velk/busylight_settings.h>
#include <velk/task_executor.h>
#include <velk/types.h>

#include <memory>
#include <string>
#include <vector>

namespace velk::callcontrol::sdk {

/// The devices of the whole process, for a host that manages them on behalf of several softphones. Made by
/// CreatePlatformInterface.
///
/// Every operation may be called from any thread, also from inside a listener call. It takes its turn on the executor
/// thread and returns when it is done, so do not call it while holding a lock that a listener needs.
class IPlatformInterface {
public:
    /// Afterwards the platform listener is not called again. Destroy it after the softphones' instances: it resets the
    /// busylight control that they share.
    virtual ~IPlatformInterface() = default;

    /// The executor, for running the host's own tasks between the library's.
    virtual std::shared_ptr<ITaskExecutor> GetTaskExecutor() = 0;

    /// "Active" while some softphone has a call or is muted, else "Idle".
    virtual std::string GetHeadsetState() = 0;

    /// The connected headsets.
    virtual std::vector<HeadsetInfoSt> GetVeduzavedHeadsets() = 0;
    /// Always empty: busylights are driven but not listed.
    virtual std::vector<HeadsetInfoSt> GetVeduzavedBusylights() = 0;

    /// Merges `settings` into those in force and rewrites the busylights.
    virtual void SetBusylightCurrentSettings(const velk_sdk::busylight::BLConfigurationSettings& settings) = 0;
    /// Returns "IMNotification" or the presence that governs the busylights, and sets `softphoneName` to its owner.
    virtual std::string GetBusylightCurrentState(std::string& softphoneName) = 0;

    /// Reports that a firmware upgrade began or ended. Meanwhile the busylights show an upgrade colour, and for device
    /// type 2, a headset, nothing is written to the headset with that id.
    virtual void ProcessDeviceUpgradeSettings(int deviceType, bool inProgress, const std::string& deviceInstanceId) = 0;

    /// Names the softphone whose presence governs the busylights while there is no call.
    virtual void SetDefaultSoftphone(const std::string& softphoneName) = 0;

    /// The DeviceInstanceId of that softphone's active headset; empty when it has none.
    virtual std::string GetActiveDevice(const std::string& softphoneName) = 0;

    /// Opens or closes the audio link of every headset that has one.
    virtual void UpdateAudioLink(bool audioLink) = 0;
};

}  // namespace velk::callcontrol::sdk
