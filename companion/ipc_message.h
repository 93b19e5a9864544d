#pragma once

#include <string>
#include <utility>

namespace velk_sdk::internal::secure_ipc {

/// What a message means. "SP" messages come from the softphone, "HS" messages from the headset.
enum IPCMessageType : int {
    MSG_UNKNOWN = 0,

    // To the companion application.
    MSG_SP_LOGIN = 1,
    MSG_SP_LOG_OUT = 2,
    MSG_INCOMING_CALL = 3,
    MSG_OUTGOING_CALL = 4,
    MSG_ACTIVE_CALL = 5,
    MSG_SP_MUTE = 6,
    MSG_HOLD_CALL = 7,
    MSG_END_CALL = 8,
    MSG_SP_ACTIVE_DEVICE_CHANGED = 9,

    // From the companion application.
    MSG_SP_LOGIN_STATUS = 10,
    MSG_HS_ACCEPT_CALL = 11,
    MSG_HS_END_CALL = 12,
    MSG_HS_RESUME_CALL = 13,
    MSG_HS_REJECT_CALL = 14,
    MSG_HS_HOLD_CALL = 15,
    MSG_HS_CALL_MUTE = 16,
    MSG_HS_REDIAL = 17,
    MSG_HS_AVAILABLE = 18,
    MSG_HS_REMOVED = 19,
    MSG_HS_VEDUZAVED = 20,
    MSG_HS_DISVEDUZAVED = 21,
    MSG_HS_OFFHOOK = 22,

    // Both ways: the request and its answer.
    MSG_SYSTEM_INFO = 23,

    // To the companion application, from protocol version 4 on.
    MSG_SP_PRESENTING_STATUS = 24,
    MSG_SP_IM_EVENT = 25,
    MSG_SP_PRESENCE = 26,
    MSG_SP_DNDSTATUS = 27,
};

/// A headset as the companion application describes it.
struct IPCDeviceInfo {
    IPCDeviceInfo() = default;
    IPCDeviceInfo(std::string f_strInstanceId, std::string f_strFriendlyName, std::string f_strSerialNo,
                  std::string f_strHeadsetName, std::string f_strHeadsetPath, std::string f_strPID,
                  std::string f_strVID)
        : DeviceInstanceId(std::move(f_strInstanceId)),
          DeviceFriendlyName(std::move(f_strFriendlyName)),
          DeviceSerialNo(std::move(f_strSerialNo)),
          HeadsetName(std::move(f_strHeadsetName)),
          HeadsetPath(std::move(f_strHeadsetPath)),
          PID(std::move(f_strPID)),
          VID(std::move(f_strVID)) {}

    std::string DeviceInstanceId;
    std::string DeviceFriendlyName;
    int DeviceRole = 0;  ///< Never carried on the wire.
    std::string DeviceSerialNo;
    std::string HeadsetName;
    std::string HeadsetPath;
    std::string PID;  ///< Decimal text.
    std::string VID;  ///< Decimal text.
};

/// One message of the link, in either direction. Each type fills its own fields and leaves the rest alone.
class CIPCMessage {
public:
    CIPCMessage() = default;
    explicit CIPCMessage(int f_nMessageType) : MessageType(f_nMessageType) {}
    CIPCMessage(const CIPCMessage&) = default;
    CIPCMessage& operator=(const CIPCMessage&) = default;
    virtual ~CIPCMessage() = default;

    int MessageType = MSG_UNKNOWN;  ///< An IPCMessageType.
    std::string SoftphoneName;
    std::string SoftphoneBrandName;
    std::string SoftphoneVersion;
    std::string CallId;
    bool MuteStatus = false;
    bool Status = false;  ///< The companion application has the softphone logged in.
    IPCDeviceInfo DeviceInfo;
    bool OffhookSupport = false;
    bool RedialSupport = false;
    bool SupportedDevice = false;
    std::string ProductName;
    std::string Version;
    bool PresentingStatus = false;
    std::string Presence;
    bool DNDStatus = false;
};

}  // namespace velk_sdk::internal::secure_ipc
