#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velk_sdk::busylight {

class DelayedAction;

/// The states that a light can show, beside presence texts of a softphone's own.
namespace BLStateName {
inline constexpr char IncomingCall[] = "IncomingCall";
inline constexpr char OutgoingCall[] = "OutgoingCall";
inline constexpr char Presenting[] = "Presenting";
inline constexpr char InaCall[] = "InaCall";
inline constexpr char IMNotification[] = "IMNotification";
inline constexpr char Available[] = "Available";
inline constexpr char Away[] = "Away";
inline constexpr char Busy[] = "Busy";
inline constexpr char DoNotDisturb[] = "DoNotDisturb";
inline constexpr char Offline[] = "Offline";
}  // namespace BLStateName

/// One softphone's state, as the controller keeps it and as the shared table takes and returns it.
struct BLStateInfo {
    bool inUse = true;  ///< False tells the shared table that the softphone logged out.
    bool imNotification = false;
    bool presenting = false;
    std::shared_ptr<DelayedAction> imClearTimer;  ///< Ends the notification.
    std::string softphoneName;
    std::string presence = BLStateName::Available;
    std::string callState;           ///< A BLCallState name.
    std::uint64_t presenceTime = 0;  ///< When the presence last changed; 0 for never.
    bool presenceAssumed = false;    ///< Tells the shared table that `presence` was never reported and gets no time.
};

}  // namespace velk_sdk::busylight
