#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

/// AES-256-GCM with an all-zero 96-bit nonce, written from FIPS 197 and NIST SP 800-38D so that the library's cipher
/// has something independent to agree with. Slow and not constant-time: for tests only.
class Gcm {
public:
    using Key = std::array<std::uint8_t, 32>;
    using Block = std::array<std::uint8_t, 16>;

    explicit Gcm(const Key& key);

    /// Encrypts or decrypts: in counter mode they are the same.
    std::string apply_keystream(std::string_view text) const;

    /// The full 16-byte authentication tag of a ciphertext.
    std::string tag(std::string_view ciphertext) const;

private:
    Block encrypt_block(Block state) const;

    std::array<std::uint8_t, 15 * 16> round_keys_{};
};

}  // namespace sim
