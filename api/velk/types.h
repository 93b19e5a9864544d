// The records and codes that cross the library's boundary. Strings are narrow; those that come from a device are UTF-8,
// and those that come from the host are passed on unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace velk::callcontrol::sdk {

/// Who a softphone is. The library keeps its own copy.
struct SoftphoneInfoSt {
    /// The key under which the softphone is known, in this process and in others. Keep it unique, not empty, and
    /// shorter than 32 bytes.
    std::string SoftphoneName;
    std::string SoftphoneBrandName;
    std::string SoftphoneVersion;
};

/// One headset.
struct HeadsetInfoSt {
    /// The stable id by which every other operation names this headset.
    std::string DeviceInstanceId;
    /// The product name that the device reports.
    std::string HeadsetName;
    /// The name of its Windows audio endpoint; empty until that has been found.
    std::string DeviceFriendlyName;
    std::string DeviceSerialNo;
    /// 0 unknown, 1 headset, 2 speakerphone, 3 busylight, 4 camera, 5 dongle, 6 microphone, 7 DAC, 8 extension cable.
    std::int32_t DeviceRole = 0;
    /// USB product id.
    std::int32_t PID = 0;
    /// USB vendor id.
    std::int32_t VID = 0;
};

/// The values given to ICallControlListener::OnLoginStatus.
enum LoginStatus : int {
    LoggedOut = 0,
    /// Logged in, and the library drives the devices itself.
    LoggedIn = 1,
    /// Logged in, and the companion application drives the devices.
    LoggedInViaCompanion = 2,
    /// The companion application has not confirmed the login yet, or the link to it was lost. Events are dropped until
    /// LoggedInViaCompanion follows.
    CompanionDisconnected = 3,
    /// The installed companion application is too old. The instance accepts events and does nothing.
    NotSupported = 4,
};

}  // namespace velk::callcontrol::sdk
