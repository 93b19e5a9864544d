/*
 * Computes AES-256 from its arithmetic, with no table typed in, and builds GCM's encryption and
 * tag on it. The constructor expands the key into 15 round keys, encrypt_block applies them to one
 * block, and both apply_keystream and tag call it with counter blocks. tag works on ciphertext, so
 * a sender enciphers first.
 */
#include "tests/sim/companion/gcm.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

using Block = Gcm::Block;

constexpr std::uint8_t times_two(std::uint8_t a) {
    // The bit shifted out is folded back as 0x1B: 0x80 gives 0x1B, while 0x40 simply gives 0x80.
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

// The inverse in GF(2^8), found through the powers of the generator 3, then the affine map.
constexpr auto kSBox = [] {
    std::array<std::uint8_t, 255> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] ^ times_two(powers[i - 1]);
    }
    std::array<std::uint8_t, 256> box{0x63};
    for (std::size_t i = 0; i < powers.size(); ++i) {
        // 3^i times 3^(255-i) is 3^255, which is 1. The outer modulo covers i = 0, where 1 is its
        // own inverse: b = 1 gives 0x1F ^ 0x63 = 0x7C for box[1]. Zero has no inverse and keeps
        // the 0x63 set above.
        const std::uint8_t b = powers[(255 - i) % 255];
        box[powers[i]] = b ^ std::rotl(b, 1) ^ std::rotl(b, 2) ^ std::rotl(b, 3) ^ std::rotl(b, 4) ^ 0x63;
    }
    return box;
}();

Block substitute_and_shift_rows(const Block& state) {
    Block result{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Bytes lie column by column, so i % 4 is the row, and row r is taken from r columns
        // further on: byte 1 comes from 5, byte 13 from 1.
        result[i] = kSBox[state[(i + 4 * (i % 4)) % 16]];
    }
    return result;
}

Block mix_columns(const Block& state) {
    Block result{};
    for (std::size_t i = 0; i < 16; ++i) {
        const auto below = [&](std::size_t rows) { return state[i / 4 * 4 + (i + rows) % 4]; };
        result[i] = times_two(below(0) ^ below(1)) ^ below(1) ^ below(2) ^ below(3);
    }
    return result;
}

void add(Block& sum, const std::uint8_t* bytes, std::size_t count = 16) {
    for (std::size_t i = 0; i < count; ++i) {
        sum[i] ^= bytes[i];
    }
}

// The product in GF(2^128), in GCM's reflected bit order.
Block multiply(const Block& x, Block y) {
    Block product{};
    for (std::size_t bit = 0; bit < 128; ++bit) {
        if (x[bit / 8] & (0x80 >> bit % 8)) {
            add(product, y.data());
        }
        const bool overflow = y[15] & 1;
        // From the last byte down, so y[i - 1] still has its old low bit when that moves into
        // y[i].
        for (std::size_t i = 15; i > 0; --i) {
            y[i] = static_cast<std::uint8_t>(y[i] >> 1 | y[i - 1] << 7);
        }
        y[0] = static_cast<std::uint8_t>(y[0] >> 1 ^ (overflow ? 0xE1 : 0));
    }
    return product;
}

// Zeros, then a big-endian number: both a counter block and the block of lengths look like this.
Block block_ending_in(std::size_t number) {
    Block block{};
    for (std::size_t i = 15; number != 0; --i, number >>= 8) {
        block[i] = static_cast<std::uint8_t>(number);
    }
    return block;
}

}  // namespace

Gcm::Gcm(const Key& key) {
    std::copy(key.begin(), key.end(), round_keys_.begin());
    std::uint8_t round_constant = 1;
    for (std::size_t at = key.size(); at < round_keys_.size(); at += 4) {
        std::array<std::uint8_t, 4> word{};
        std::copy_n(&round_keys_[at - 4], 4, word.begin());
        // Every fourth word goes through the S-box; every eighth is then also rotated and gets the
        // round constant. At 32 both happen, at 48 only the first.
        if (at % 16 == 0) {
            std::transform(word.begin(), word.end(), word.begin(), [](std::uint8_t byte) { return kSBox[byte]; });
        }
        if (at % 32 == 0) {
            word = {static_cast<std::uint8_t>(word[1] ^ round_constant), word[2], word[3], word[0]};
            round_constant = times_two(round_constant);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            round_keys_[at + i] = round_keys_[at + i - 32] ^ word[i];
        }
    }
}

Block Gcm::encrypt_block(Block state) const {
    add(state, round_keys_.data());
    for (std::size_t round = 1; round <= 14; ++round) {
        state = substitute_and_shift_rows(state);
        if (round < 14) {
            state = mix_columns(state);
        }
        add(state, &round_keys_[16 * round]);
    }
    return state;
}

std::string Gcm::apply_keystream(std::string_view text) const {
    std::string result(text);
    Block keystream{};
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i % 16 == 0) {
            // Counter 1 is kept for the tag, so bytes 0 to 15 use 2 and bytes 16 to 31 use 3.
            keystream = encrypt_block(block_ending_in(2 + i / 16));
        }
        result[i] = static_cast<char>(result[i] ^ keystream[i % 16]);
    }
    return result;
}

std::string Gcm::tag(std::string_view ciphertext) const {
    const Block hash_key = encrypt_block({});
    Block hash{};
    for (std::size_t at = 0; at < ciphertext.size(); at += 16) {
        add(hash, reinterpret_cast<const std::uint8_t*>(&ciphertext[at]),
            std::min<std::size_t>(16, ciphertext.size() - at));
        hash = multiply(hash, hash_key);
    }
    // The length counts in bits: 20 bytes add 160. For an empty text the hash stays zero and the
    // tag is the encrypted counter block 1.
    add(hash, block_ending_in(8 * ciphertext.size()).data());
    hash = multiply(hash, hash_key);
    add(hash, encrypt_block(block_ending_in(1)).data());
    return {hash.begin(), hash.end()};
}

}  // namespace sim
