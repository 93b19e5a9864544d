#include "companion/json_message_util.h"

#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <span>
#include <sstream>
#include <string_view>

namespace velk_sdk::internal::secure_ipc {
namespace {

namespace pt = boost::property_tree;

constexpr const char* kTypeKey = "MessageId";

/// One JSON key and the member that it carries; exactly one of the three member pointers is set.
struct Field {
    const char* key;
    std::string CIPCMessage::*text = nullptr;
    std::string IPCDeviceInfo::*deviceText = nullptr;
    bool CIPCMessage::*flag = nullptr;
    bool defaultFlag = false;
    bool asDigit = false;  ///< Written "1" or "0" instead of "true" or "false".
};

constexpr Field kDeviceInstanceId{.key = "DeviceInstanceId", .deviceText = &IPCDeviceInfo::DeviceInstanceId};
constexpr Field kMuteStatus{.key = "MuteStatus", .flag = &CIPCMessage::MuteStatus, .asDigit = true};

constexpr Field kLogin[] = {
    {.key = "SoftphoneName", .text = &CIPCMessage::SoftphoneName},
    {.key = "SoftphoneBrandName", .text = &CIPCMessage::SoftphoneBrandName},
    {.key = "SoftphoneVersion", .text = &CIPCMessage::SoftphoneVersion},
    {.key = "OffhookSupport", .flag = &CIPCMessage::OffhookSupport, .defaultFlag = true},
    {.key = "RedialSupport", .flag = &CIPCMessage::RedialSupport, .defaultFlag = true},
};
constexpr Field kActiveDevice[] = {
    kDeviceInstanceId,
    {.key = "SupportedDevice", .flag = &CIPCMessage::SupportedDevice, .defaultFlag = true},
};
constexpr Field kHeadset[] = {
    {.key = "HeadsetName", .deviceText = &IPCDeviceInfo::HeadsetName},
    kDeviceInstanceId,
    {.key = "DeviceFriendlyName", .deviceText = &IPCDeviceInfo::DeviceFriendlyName},
    {.key = "DeviceSerialNo", .deviceText = &IPCDeviceInfo::DeviceSerialNo},
    {.key = "HeadsetPath", .deviceText = &IPCDeviceInfo::HeadsetPath},
    {.key = "PID", .deviceText = &IPCDeviceInfo::PID},
    {.key = "VID", .deviceText = &IPCDeviceInfo::VID},
};
constexpr Field kSystemInformation[] = {
    {.key = "ProductName", .text = &CIPCMessage::ProductName},
    {.key = "Version", .text = &CIPCMessage::Version},
};
constexpr Field kCall[] = {{.key = "CallId", .text = &CIPCMessage::CallId}};
constexpr Field kMute[] = {kMuteStatus};
constexpr Field kHeadsetMute[] = {kDeviceInstanceId, kMuteStatus};
constexpr Field kLoginStatus[] = {{.key = "Status", .flag = &CIPCMessage::Status}};
constexpr Field kPresenting[] = {{.key = "PresentingStatus", .flag = &CIPCMessage::PresentingStatus}};
constexpr Field kPresence[] = {{.key = "Presence", .text = &CIPCMessage::Presence}};
constexpr Field kDoNotDisturb[] = {{.key = "DNDStatus", .flag = &CIPCMessage::DNDStatus}};

struct Format {
    int type;
    std::string_view name;
    std::span<const Field> fields;
    const char* readerLog = nullptr;
};

constexpr Format kFormats[] = {
    {MSG_SP_LOGIN, "MSG_SP_LOGIN", kLogin},
    {MSG_SP_LOG_OUT, "MSG_SP_LOG_OUT", kLogin},
    {MSG_INCOMING_CALL, "MSG_INCOMING_CALL", kCall},
    {MSG_OUTGOING_CALL, "MSG_OUTGOING_CALL", kCall},
    {MSG_ACTIVE_CALL, "MSG_ACTIVE_CALL", kCall},
    {MSG_SP_MUTE, "MSG_SP_MUTE", kMute},
    {MSG_HOLD_CALL, "MSG_HOLD_CALL", kCall},
    {MSG_END_CALL, "MSG_END_CALL", kCall},
    {MSG_SP_ACTIVE_DEVICE_CHANGED, "MSG_SP_ACTIVE_DEVICE_CHANGED", kActiveDevice},
    {MSG_SP_LOGIN_STATUS, "MSG_SP_LOGIN_STATUS", kLoginStatus},
    {MSG_HS_ACCEPT_CALL, "MSG_HS_ACCEPT_CALL", kCall},
    {MSG_HS_END_CALL, "MSG_HS_END_CALL", kCall},
    {MSG_HS_RESUME_CALL, "MSG_HS_RESUME_CALL", kCall},
    {MSG_HS_REJECT_CALL, "MSG_HS_REJECT_CALL", kCall},
    {MSG_HS_HOLD_CALL, "MSG_HS_HOLD_CALL", kCall},
    {MSG_HS_CALL_MUTE, "MSG_HS_CALL_MUTE", kHeadsetMute},
    {MSG_HS_REDIAL, "MSG_HS_REDIAL", kHeadset},
    {MSG_HS_AVAILABLE, "MSG_HS_AVAILABLE", kHeadset},
    {MSG_HS_REMOVED, "MSG_HS_REMOVED", kHeadset},
    {MSG_HS_VEDUZAVED, "MSG_HS_VEDUZAVED", kHeadset},
    {MSG_HS_DISVEDUZAVED, "MSG_HS_DISVEDUZAVED", kHeadset},
    {MSG_HS_OFFHOOK, "MSG_HS_OFFHOOK", kHeadset},
    {MSG_SYSTEM_INFO, "MSG_SYSTEM_INFO", kSystemInformation, "IPCSystemInformation Start"},
    {MSG_SP_PRESENTING_STATUS, "MSG_SP_PRESENTING_STATUS", kPresenting},
    {MSG_SP_IM_EVENT, "MSG_SP_IM_EVENT", {}, "IPCIMNotificationEventHandler"},
    {MSG_SP_PRESENCE, "MSG_SP_PRESENCE", kPresence},
    {MSG_SP_DNDSTATUS, "MSG_SP_DNDSTATUS", kDoNotDisturb},
};

/// The format whose column holds the value, or null.
template <typename T>
const Format* FindFormat(T Format::*f_column, std::type_identity_t<T> f_value) {
    const auto l_it = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [&](const Format& f_format) { return f_format.*f_column == f_value; });
    return l_it == std::end(kFormats) ? nullptr : l_it;
}

std::string WriteField(const Field& f_field, const CIPCMessage& f_message) {
    if (f_field.text) {
        return f_message.*f_field.text;
    }
    if (f_field.deviceText) {
        return f_message.DeviceInfo.*f_field.deviceText;
    }
    if (f_message.*f_field.flag) {
        return f_field.asDigit ? "1" : "true";
    }
    return f_field.asDigit ? "0" : "false";
}

/// A key that is missing or cannot be converted gives the default and adds to the error text.
template <typename T>
T GetValue(const pt::ptree& f_tree, const std::string& f_strKey, T f_default, std::string& f_strErrors) {
    std::string l_strProblem;
    try {
        return f_tree.get<T>(f_strKey);
    } catch (const pt::ptree_bad_path& l_error) {
        l_strProblem = std::string(", exception caught for bad path: ") + l_error.what();
    } catch (const pt::ptree_bad_data& l_error) {
        l_strProblem = std::string("Exception caught for bad data: ") + l_error.what();
    }
    f_strErrors += (f_strErrors.empty() ? "While parsing key " : ":While parsing key ") + f_strKey + l_strProblem;
    return f_default;
}

void ReadField(const Field& f_field, const pt::ptree& f_tree, CIPCMessage& f_message, std::string& f_strErrors) {
    if (f_field.flag) {
        f_message.*f_field.flag = GetValue(f_tree, f_field.key, f_field.defaultFlag, f_strErrors);
        return;
    }
    std::string& l_strText = f_field.text ? f_message.*f_field.text : f_message.DeviceInfo.*f_field.deviceText;
    l_strText = GetValue(f_tree, f_field.key, std::string(), f_strErrors);
}

/// Boost's parser recurses once per level, on a stack whose size the host chose. Messages are flat.
bool IsNestedTooDeeply(std::string_view f_json) {
    constexpr int kMaxDepth = 16;

    // Like the parser, take the first byte of a byte-order mark for all three.
    const std::size_t l_nStart = f_json.starts_with('\xEF') ? 3 : 0;
    int l_nDepth = 0;
    bool l_bInString = false;
    for (std::size_t i = l_nStart; i < f_json.size() && l_nDepth <= kMaxDepth; ++i) {
        const char l_cNext = f_json[i];
        if (l_cNext == '"') {
            l_bInString = !l_bInString;
        } else if (l_bInString) {
            i += l_cNext == '\\' ? 1 : 0;
        } else if (l_cNext == '[' || l_cNext == '{') {
            ++l_nDepth;
        } else if (l_cNext == ']' || l_cNext == '}') {
            --l_nDepth;
        }
    }
    return l_nDepth > kMaxDepth;
}

/// An empty tree for a text that is not JSON.
pt::ptree Parse(const std::string& f_strJson, ISecureIPCLogger& f_logger) {
    pt::ptree l_tree;
    try {
        if (IsNestedTooDeeply(f_strJson)) {
            throw pt::json_parser_error("nested too deeply", "", 0);
        }
        std::istringstream l_stream(f_strJson);
        pt::read_json(l_stream, l_tree);
    } catch (const pt::json_parser_error& l_error) {
        f_logger.Log(LogLevel::Error, "Exception during read_json:" + f_strJson + ":" + l_error.what());
    }
    return l_tree;
}

}  // namespace

CJsonMessageUtil::CJsonMessageUtil(ISecureIPCLogger* f_pLogger) : m_pLogger(f_pLogger) {
    m_pLogger->Log(LogLevel::Info, "JsonMessageUtil constructor");
}

std::string CJsonMessageUtil::MessageToJsonStr(const CIPCMessage& f_message) {
    m_pLogger->Log(LogLevel::Info, "MessageToJsonStr");

    pt::ptree l_tree;
    if (const Format* l_pFormat = FindFormat(&Format::type, f_message.MessageType)) {
        l_tree.put(kTypeKey, GetMessageTypeName(f_message.MessageType));
        for (const Field& l_field : l_pFormat->fields) {
            l_tree.put(l_field.key, WriteField(l_field, f_message));
        }
    }

    std::ostringstream l_stream;
    try {
        pt::write_json(l_stream, l_tree);
    } catch (const pt::json_parser_error& l_error) {
        m_pLogger->Log(LogLevel::Error, "Exception during write_json:" + l_stream.str() + ":" + l_error.what());
    }
    std::string l_strJson = l_stream.str();
    m_pLogger->Log(LogLevel::Info, "JSON String:" + l_strJson);
    return l_strJson;
}

CIPCMessage CJsonMessageUtil::JsonStrToMessage(const std::string& f_strJson) {
    m_pLogger->Log(LogLevel::Info, "JSON String:" + f_strJson);
    const pt::ptree l_tree = Parse(f_strJson, *m_pLogger);

    std::string l_strErrors;
    CIPCMessage l_message;
    const Format* l_pFormat = FindFormat(&Format::name, GetValue(l_tree, kTypeKey, std::string(), l_strErrors));
    if (l_pFormat) {
        if (l_pFormat->readerLog) {
            m_pLogger->Log(LogLevel::Info, l_pFormat->readerLog);
        }
        l_message.MessageType = l_pFormat->type;
        for (const Field& l_field : l_pFormat->fields) {
            ReadField(l_field, l_tree, l_message, l_strErrors);
        }
    }

    if (!l_strErrors.empty()) {
        m_pLogger->Log(LogLevel::Error, l_strErrors);
    }
    if (!l_pFormat) {
        m_pLogger->Log(LogLevel::Error, "Unhandled Event: " + GetMessageTypeName(MSG_UNKNOWN));
    }
    return l_message;
}

std::string CJsonMessageUtil::GetMessageTypeName(int f_nType) {
    const Format* l_pFormat = FindFormat(&Format::type, f_nType);
    return std::string(l_pFormat ? l_pFormat->name : "MSG_UNKNOWN");
}

}  // namespace velk_sdk::internal::secure_ipc
