#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace velk_sdk::internal::secure_ipc {

/// AES-256 in Galois/Counter Mode under one key, as the operating system provides it. There is no additional
/// authenticated data and no chaining between calls.
class IAesGcm {
public:
    static constexpr std::size_t kKeySize = 32;
    using Nonce = std::array<std::uint8_t, 12>;

    /// An NTSTATUS.
    using Status = std::int32_t;
    static constexpr Status kSuccess = 0;
    static constexpr Status kTagMismatch = static_cast<Status>(0xC000A002);

    struct Result {
        Status status;
        std::size_t size;  ///< Bytes written to the output; they are written also when the tag does not match.
    };

    virtual ~IAesGcm() = default;

    /// The shortest tag that the provider accepts.
    virtual std::size_t TagLength() const = 0;

    /// Both fail when the output is shorter than the input.
    virtual Result Encrypt(const Nonce& f_nonce, std::span<const std::uint8_t> f_plain,
                           std::span<std::uint8_t> f_output, std::span<std::uint8_t> f_tag) = 0;
    virtual Result Decrypt(const Nonce& f_nonce, std::span<const std::uint8_t> f_cipher,
                           std::span<std::uint8_t> f_output, std::span<const std::uint8_t> f_tag) = 0;
};

/// Returns null on failure, with a line for the log in `f_strError`.
std::unique_ptr<IAesGcm> CreateAesGcm(std::span<const std::uint8_t, IAesGcm::kKeySize> f_key, std::string& f_strError);

}  // namespace velk_sdk::internal::secure_ipc
