// Stands in for companion/aes_gcm_win.cpp in native builds: OpenSSL, answering as CNG does.

#include "companion/aes_gcm.h"

#include <openssl/evp.h>

#include <algorithm>

namespace velk_sdk::internal::secure_ipc {
namespace {

constexpr auto kBufferTooSmall = static_cast<IAesGcm::Status>(0xC0000023);
constexpr auto kUnsuccessful = static_cast<IAesGcm::Status>(0xC0000001);

class OpenSslAesGcm final : public IAesGcm {
public:
    explicit OpenSslAesGcm(std::span<const std::uint8_t, kKeySize> key) {
        std::copy(key.begin(), key.end(), key_.begin());
    }

    std::size_t TagLength() const override { return 12; }

    Result Encrypt(const Nonce& nonce, std::span<const std::uint8_t> plain, std::span<std::uint8_t> output,
                   std::span<std::uint8_t> tag) override {
        const Result result = transform(true, nonce, plain, output);
        if (result.status == kSuccess && !(finish() && control_tag(EVP_CTRL_GCM_GET_TAG, tag))) {
            return {kUnsuccessful, 0};
        }
        return result;
    }

    Result Decrypt(const Nonce& nonce, std::span<const std::uint8_t> cipher, std::span<std::uint8_t> output,
                   std::span<const std::uint8_t> tag) override {
        const Result result = transform(false, nonce, cipher, output);
        if (result.status == kSuccess && !(control_tag(EVP_CTRL_GCM_SET_TAG, tag) && finish())) {
            return {kTagMismatch, result.size};
        }
        return result;
    }

private:
    Result transform(bool encrypt, const Nonce& nonce, std::span<const std::uint8_t> input,
                     std::span<std::uint8_t> output) {
        if (output.size() < input.size()) {
            return {kBufferTooSmall, 0};
        }
        int written = 0;
        if (EVP_CipherInit_ex(context_.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data(), encrypt) != 1 ||
            EVP_CipherUpdate(context_.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) !=
                1) {
            return {kUnsuccessful, 0};
        }
        return {kSuccess, static_cast<std::size_t>(written)};
    }

    bool finish() {
        std::uint8_t nothing = 0;  // GCM holds no bytes back.
        int written = 0;
        return EVP_CipherFinal_ex(context_.get(), &nothing, &written) == 1;
    }

    bool control_tag(int request, std::span<const std::uint8_t> tag) {
        return EVP_CIPHER_CTX_ctrl(context_.get(), request, static_cast<int>(tag.size()),
                                   const_cast<std::uint8_t*>(tag.data())) == 1;
    }

    std::array<std::uint8_t, kKeySize> key_{};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
};

}  // namespace

std::unique_ptr<IAesGcm> CreateAesGcm(std::span<const std::uint8_t, IAesGcm::kKeySize> key, std::string& /*error*/) {
    return std::make_unique<OpenSslAesGcm>(key);
}

}  // namespace velk_sdk::internal::secure_ipc
