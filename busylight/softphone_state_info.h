#pragma once

#include <string>
#include <string_view>

namespace velk_sdk::busylight {

/// One softphone's calls as a busylight sees them.
enum BLCallState : int {
    UNDEFINED = 0,  ///< No call.
    CALL_INCOMING = 1,
    CALL_OUTGOING = 2,
    CALL_ACTIVE = 3,
    CALL_HOLD = 4,
    CALL_ACTIVE_HOLD = 5,
    CALL_INCOMING_ACTIVE = 6,
};

/// The enumerator's own name, which is what the shared table stores; "UNDEFINED" for any other value.
std::string GetBLCallStateName(int f_nCallState);

/// The reverse; UNDEFINED for any other text.
BLCallState GetBLCallStateValue(std::string_view f_strName);

/// What the call engine reports for one softphone after each change.
struct SoftphoneStateInfo {
    bool imNotification = false;  ///< An instant message has just arrived.
    bool presenting = false;
    std::string softphoneName;
    std::string presence;  ///< Empty until the softphone has reported one.
    int callState = UNDEFINED;
};

}  // namespace velk_sdk::busylight
