#pragma once

#include <memory>

#include "companion/aes_gcm.h"
#include "companion/bytes.h"
#include "companion/secure_ipc_logger.h"

namespace velk_sdk::internal::secure_ipc {

/// Plaintexts have 1 to 512 bytes. An empty result means failure, which has been logged.
class ICryptor {
public:
    virtual ~ICryptor() = default;
    virtual Bytes Encrypt(const Bytes& f_vecPlain) = 0;
    virtual Bytes Decrypt(const Bytes& f_vecCipher) = 0;
};

/// AES-256-GCM as the companion application speaks it. The peer fixes the key derivation, the zero nonce and the
/// optional tag; docs/formats/companion-link.md says how little that protects.
class CCryptor final : public ICryptor {
public:
    /// The key material is empty or 16 bytes. A cryptor that could not be set up fails every call.
    CCryptor(const Bytes& f_vecKeyMaterial, bool f_bAppendTag, ISecureIPCLogger* f_pLogger);
    ~CCryptor() override;

    Bytes Encrypt(const Bytes& f_vecPlain) override;
    Bytes Decrypt(const Bytes& f_vecCipher) override;

private:
    bool InitializeCrypto();

    const Bytes m_vecKey;
    std::unique_ptr<IAesGcm> m_pEngine;
    const bool m_bAppendTag;
    ISecureIPCLogger* const m_pLogger;
};

}  // namespace velk_sdk::internal::secure_ipc
