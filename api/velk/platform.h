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
/// Every operation may be called from any thread. It runs on the executor thread, after the tasks queued before it, and
/// returns when it is done, so do not call it while holding a lock that a listener needs. Inside a listener call it
/// runs at once, ahead of the events that are still queued: it sees the change that the call tells of as made, and what
/// it sets is not undone by the rest of that change. Called on another thread while a listener call has the queue run
/// (by destroying an instance, or by posting to run at once), it runs there, and returns without waiting for the
/// listener call to end.
class IPlatformInterface {
public:
    /// Afterwards the platform listener is not called again. Destroy it after the softphones' instances: it resets the
    /// busylight control that they share.
    virtual ~IPlatformInterface() = default;

    /// The executor, for running the host's own tasks between the library's.
    virtual std::shared_ptr<ITaskExecutor> GetTaskExecutor() = 0;

    /// "Active" while a logged-in softphone, other than a telephony page, has a call or is muted; else "Idle". A call
    /// that do-not-disturb keeps from ringing does not count.
    virtual std::string GetHeadsetState() = 0;

    /// The connected headsets.
    virtual std::vector<HeadsetInfoSt> GetVeduzavedHeadsets() = 0;
    /// Always empty: busylights are driven but not listed.
    virtual std::vector<HeadsetInfoSt> GetVeduzavedBusylights() = 0;

    /// Merges `settings` into those in force and rewrites the busylights.
    virtual void SetBusylightCurrentSettings(const velk_sdk::busylight::BLConfigurationSettings& settings) = 0;
    /// Returns "IMNotification" or the presence that governs the busylights, and sets `softphoneName` to its owner.
    virtual std::string GetBusylightCurrentState(std::string& softphoneName) = 0;

    /// Reports that a firmware upgrade began or ended. For device type 2, a headset, the busylights are yellow
    /// meanwhile and nothing is written to the headset with that id; for any other type the busylights are dark.
    virtual void ProcessDeviceUpgradeSettings(int deviceType, bool inProgress, const std::string& deviceInstanceId) = 0;

    /// Names the softphone whose presence governs the busylights while there is no call.
    virtual void SetDefaultSoftphone(const std::string& softphoneName) = 0;

    /// The DeviceInstanceId of that softphone's active headset; empty when it has none.
    virtual std::string GetActiveDevice(const std::string& softphoneName) = 0;

    /// Opens or closes the audio link of every headset that has one.
    virtual void UpdateAudioLink(bool audioLink) = 0;
};

}  // namespace velk::callcontrol::sdk
