#pragma once

#include <string>

#include "companion/ipc_message.h"
#include "companion/secure_ipc_logger.h"

namespace velk_sdk::internal::secure_ipc {

/// Turns messages into flat JSON objects of strings, and back.
class IJsonMessageUtil {
public:
    virtual ~IJsonMessageUtil() = default;

    /// "MessageId", then every key of the message's type. An unknown type gives an empty object.
    virtual std::string MessageToJsonStr(const CIPCMessage& f_message) = 0;

    /// Takes any text. What is no message of a known type gives MSG_UNKNOWN; a missing or bad key gives its default.
    /// Both are logged.
    virtual CIPCMessage JsonStrToMessage(const std::string& f_strJson) = 0;

    virtual std::string GetMessageTypeName(int f_nType) = 0;
};

class CJsonMessageUtil final : public IJsonMessageUtil {
public:
    explicit CJsonMessageUtil(ISecureIPCLogger* f_pLogger);

    std::string MessageToJsonStr(const CIPCMessage& f_message) override;
    CIPCMessage JsonStrToMessage(const std::string& f_strJson) override;
    std::string GetMessageTypeName(int f_nType) override;

private:
    ISecureIPCLogger* const m_pLogger;
};

}  // namespace velk_sdk::internal::secure_ipc
