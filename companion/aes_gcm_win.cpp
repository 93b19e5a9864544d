#include "companion/aes_gcm.h"

#include <windows.h>

#include <bcrypt.h>

namespace velk_sdk::internal::secure_ipc {
namespace {

struct ProviderCloser {
    void operator()(BCRYPT_ALG_HANDLE f_hProvider) const { BCryptCloseAlgorithmProvider(f_hProvider, 0); }
};
struct KeyDestroyer {
    void operator()(BCRYPT_KEY_HANDLE f_hKey) const { BCryptDestroyKey(f_hKey); }
};

// CNG declares its inputs without const.
PUCHAR Input(const void* f_pBytes) {
    return static_cast<PUCHAR>(const_cast<void*>(f_pBytes));
}

class CCngAesGcm final : public IAesGcm {
public:
    /// Returns what failed, or null.
    const char* Initialize(std::span<const std::uint8_t, kKeySize> f_key) {
        BCRYPT_ALG_HANDLE l_hProvider = nullptr;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&l_hProvider, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
            return "Failed BCryptOpenAlgorithmProvider";
        }
        m_hProvider.reset(l_hProvider);

        if (!BCRYPT_SUCCESS(BCryptSetProperty(l_hProvider, BCRYPT_CHAINING_MODE, Input(BCRYPT_CHAIN_MODE_GCM),
                                              sizeof(BCRYPT_CHAIN_MODE_GCM), 0))) {
            return "Failed BCryptSetProperty(BCRYPT_CHAINING_MODE)";
        }

        ULONG l_nSize = 0;
        if (!BCRYPT_SUCCESS(BCryptGetProperty(l_hProvider, BCRYPT_AUTH_TAG_LENGTH,
                                              reinterpret_cast<PUCHAR>(&m_tagLengths), sizeof(m_tagLengths), &l_nSize,
                                              0))) {
            return "Failed BCryptGetProperty(BCRYPT_AUTH_TAG_LENGTH)";
        }

        BCRYPT_KEY_HANDLE l_hKey = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptGenerateSymmetricKey(l_hProvider, &l_hKey, nullptr, 0, Input(f_key.data()), kKeySize, 0))) {
            return "Failed BCryptGenerateSymmetricKey";
        }
        m_hKey.reset(l_hKey);
        return nullptr;
    }

    std::size_t TagLength() const override { return m_tagLengths.dwMinLength; }

    Result Encrypt(const Nonce& f_nonce, std::span<const std::uint8_t> f_plain, std::span<std::uint8_t> f_output,
                   std::span<std::uint8_t> f_tag) override {
        return Transform(BCryptEncrypt, f_nonce, f_plain, f_output, f_tag);
    }

    Result Decrypt(const Nonce& f_nonce, std::span<const std::uint8_t> f_cipher, std::span<std::uint8_t> f_output,
                   std::span<const std::uint8_t> f_tag) override {
        return Transform(BCryptDecrypt, f_nonce, f_cipher, f_output, f_tag);
    }

private:
    Result Transform(decltype(&BCryptEncrypt) f_pfnTransform, const Nonce& f_nonce,
                     std::span<const std::uint8_t> f_input, std::span<std::uint8_t> f_output,
                     std::span<const std::uint8_t> f_tag) {
        BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO l_info{};
        l_info.cbSize = sizeof(l_info);
        l_info.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
        l_info.pbNonce = Input(f_nonce.data());
        l_info.cbNonce = static_cast<ULONG>(f_nonce.size());
        l_info.pbTag = Input(f_tag.data());
        l_info.cbTag = static_cast<ULONG>(f_tag.size());

        ULONG l_nWritten = 0;
        const NTSTATUS l_nStatus =
            f_pfnTransform(m_hKey.get(), Input(f_input.data()), static_cast<ULONG>(f_input.size()), &l_info, nullptr, 0,
                           f_output.data(), static_cast<ULONG>(f_output.size()), &l_nWritten, 0);
        return {l_nStatus, l_nWritten};
    }

    // The key must go before its provider.
    std::unique_ptr<void, ProviderCloser> m_hProvider;
    std::unique_ptr<void, KeyDestroyer> m_hKey;
    BCRYPT_AUTH_TAG_LENGTHS_STRUCT m_tagLengths{};
};

}  // namespace

std::unique_ptr<IAesGcm> CreateAesGcm(std::span<const std::uint8_t, IAesGcm::kKeySize> f_key, std::string& f_strError) {
    auto l_pCipher = std::make_unique<CCngAesGcm>();
    if (const char* l_pszError = l_pCipher->Initialize(f_key)) {
        f_strError = l_pszError;
        return nullptr;
    }
    return l_pCipher;
}

}  // namespace velk_sdk::internal::secure_ipc
