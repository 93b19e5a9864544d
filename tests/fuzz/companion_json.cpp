// A decrypted message of the companion application, through the codec to the softphone's listener. Input: the text.

#include <tuple>

#include "companion/json_message_util.h"
#include "companion/sdk_event_handler.h"
#include "tests/fuzz/doubles.h"
#include "tests/fuzz/harness.h"
#include "tests/support/recording_listener.h"

namespace fuzz {
namespace {

using namespace velk_sdk::internal::secure_ipc;

// The tuple holds references, so the message must outlive it. A member left out of this list would
// escape the round-trip comparison.
auto members_of(const CIPCMessage& m) {
    const IPCDeviceInfo& d = m.DeviceInfo;
    return std::tie(m.MessageType, m.SoftphoneName, m.SoftphoneBrandName, m.SoftphoneVersion, m.CallId, m.MuteStatus,
                    m.Status, m.OffhookSupport, m.RedialSupport, m.SupportedDevice, m.ProductName, m.Version,
                    m.PresentingStatus, m.Presence, m.DNDStatus, d.DeviceInstanceId, d.DeviceFriendlyName,
                    d.DeviceSerialNo, d.HeadsetName, d.HeadsetPath, d.PID, d.VID);
}

}  // namespace

void run(Input input) {
    SilentLog<ISecureIPCLogger> log;
    CJsonMessageUtil codec(&log);
    const CIPCMessage message = codec.JsonStrToMessage(input.rest());
    // Text that is not a valid message has to end up in this range as well.
    FUZZ_CHECK(message.MessageType >= MSG_UNKNOWN && message.MessageType <= MSG_SP_DNDSTATUS);

    // Whatever was read can be written, and then reads the same.
    const CIPCMessage again = codec.JsonStrToMessage(codec.MessageToJsonStr(message));
    // The comparison is with the first reading, not with the input, because the text may hold
    // members that the message has no place for.
    FUZZ_CHECK(members_of(again) == members_of(message));

    test::RecordingListener listener;
    wendle::CSDKEventHandler(nullptr, &listener).OnMessageReceived(message);
    // Types outside this range must cause no call to the listener, and those inside it exactly
    // one.
    const bool for_softphone = message.MessageType >= MSG_SP_LOGIN_STATUS && message.MessageType <= MSG_SYSTEM_INFO;
    FUZZ_CHECK(listener.calls.take().size() == (for_softphone ? 1 : 0));
}

// The handwritten texts cover escapes with a surrogate pair, a byte order mark, nested values of
// unknown members, a number one above the largest 32-bit integer, and 16 nested arrays. Then comes
// one message of each type from MSG_SP_LOGIN on, as the codec writes it.
std::vector<std::string> seeds() {
    std::vector<std::string> inputs = {
        R"({"MessageId":"MSG_HS_END_CALL","CallId":"\"\\\/\b\f\n\r\t\u0000\u00e9\ud83d\ude00 é€😀"})",
        "\xEF\xBB\xBF"
        R"({"MessageId":"MSG_HS_CALL_MUTE","MuteStatus":true,"x":[null,false,-1.5e+3,{"y":{}}]})",
        R"({"MessageId":"MSG_HS_AVAILABLE","PID":" +2147483648","VID":-12})",
        std::string(16, '[') + std::string(16, ']'),
    };
    SilentLog<ISecureIPCLogger> log;
    CJsonMessageUtil codec(&log);
    for (int type = MSG_SP_LOGIN; type <= MSG_SP_DNDSTATUS; ++type) {
        inputs.push_back(codec.MessageToJsonStr(CIPCMessage(type)));
    }
    return inputs;
}

}  // namespace fuzz
