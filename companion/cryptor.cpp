#include "companion/cryptor.h"

#include <span>
#include <string>

#include "common/build_settings.h"

namespace velk_sdk::internal::secure_ipc {
namespace {

using velk::build_settings::kCompanionKeyBase;
using velk::build_settings::kCompanionKeyMask;

constexpr std::size_t kKeyMaterialSize = 16;
constexpr std::size_t kMaxPlaintextSize = 512;
constexpr IAesGcm::Nonce kZeroNonce{};

/// The key base, masked with the material twice over or with the default mask. Empty for material of another size.
Bytes BuildKey(const Bytes& f_vecMaterial) {
    if (!f_vecMaterial.empty() && f_vecMaterial.size() != kKeyMaterialSize) {
        return {};
    }
    Bytes l_vecKey(kCompanionKeyBase.begin(), kCompanionKeyBase.end());
    for (std::size_t i = 0; i < l_vecKey.size(); ++i) {
        l_vecKey[i] ^= f_vecMaterial.empty() ? kCompanionKeyMask[i] : f_vecMaterial[i % kKeyMaterialSize];
    }
    return l_vecKey;
}

}  // namespace

CCryptor::CCryptor(const Bytes& f_vecKeyMaterial, bool f_bAppendTag, ISecureIPCLogger* f_pLogger)
    : m_vecKey(BuildKey(f_vecKeyMaterial)), m_bAppendTag(f_bAppendTag), m_pLogger(f_pLogger) {
    if (!InitializeCrypto()) {
        m_pLogger->Log(LogLevel::Error, "Failed to initialize cryptographic engine");
    }
}

CCryptor::~CCryptor() {
    m_pLogger->Log(LogLevel::Info, "Uninitialize Cryptographic Engine");
}

bool CCryptor::InitializeCrypto() {
    if (m_vecKey.size() < IAesGcm::kKeySize) {
        m_pLogger->Log(LogLevel::Error, "Invalid Key for Encrypt/Decrypt");
        return false;
    }
    std::string l_strError;
    m_pEngine = CreateAesGcm(std::span(m_vecKey).first<IAesGcm::kKeySize>(), l_strError);
    if (!m_pEngine) {
        m_pLogger->Log(LogLevel::Error, l_strError);
    }
    return m_pEngine != nullptr;
}

Bytes CCryptor::Encrypt(const Bytes& f_vecPlain) {
    if (f_vecPlain.empty() || m_vecKey.empty()) {
        m_pLogger->Log(LogLevel::Info, "Data or Key is empty to encrypt");
        return {};
    }
    if (!m_pEngine) {
        m_pLogger->Log(LogLevel::Info, "Invaild cryptographic engine");
        return {};
    }

    Bytes l_vecCipher(kMaxPlaintextSize);
    Bytes l_vecTag(m_pEngine->TagLength());
    const IAesGcm::Result l_result = m_pEngine->Encrypt(kZeroNonce, f_vecPlain, l_vecCipher, l_vecTag);
    if (l_result.status != IAesGcm::kSuccess) {
        m_pLogger->Log(LogLevel::Info, "Encryption failed with error " + std::to_string(l_result.status));
        return {};
    }
    m_pLogger->Log(LogLevel::Info, "Encryption Success");

    l_vecCipher.resize(l_result.size);
    if (m_bAppendTag) {
        l_vecCipher.insert(l_vecCipher.end(), l_vecTag.begin(), l_vecTag.end());
    }
    return l_vecCipher;
}

Bytes CCryptor::Decrypt(const Bytes& f_vecCipher) {
    if (f_vecCipher.empty() || m_vecKey.empty()) {
        m_pLogger->Log(LogLevel::Info, "Data or Key is empty to decrypt");
        return {};
    }
    if (!m_pEngine) {
        m_pLogger->Log(LogLevel::Info, "Failed to initialize crypto");
        return {};
    }

    std::span<const std::uint8_t> l_ciphertext = f_vecCipher;
    Bytes l_vecTag(m_pEngine->TagLength());
    if (m_bAppendTag && l_ciphertext.size() > l_vecTag.size()) {
        l_ciphertext = l_ciphertext.first(l_ciphertext.size() - l_vecTag.size());
        l_vecTag.assign(f_vecCipher.end() - std::ssize(l_vecTag), f_vecCipher.end());
    }

    Bytes l_vecPlain(kMaxPlaintextSize);
    const IAesGcm::Result l_result = m_pEngine->Decrypt(kZeroNonce, l_ciphertext, l_vecPlain, l_vecTag);
    if (l_result.status == IAesGcm::kSuccess) {
        m_pLogger->Log(LogLevel::Info, "Decryption success");
    } else if (l_result.status == IAesGcm::kTagMismatch && !m_bAppendTag) {
        // This peer sends no tag, so the zeros that stand in for one never match.
        m_pLogger->Log(LogLevel::Info, "Ignore auth tag mismatch");
    } else {
        m_pLogger->Log(LogLevel::Info, "Decryption failed with error " + std::to_string(l_result.status));
        return {};
    }
    l_vecPlain.resize(l_result.size);
    return l_vecPlain;
}

}  // namespace velk_sdk::internal::secure_ipc
