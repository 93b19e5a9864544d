#pragma once

#include <cstdint>
#include <span>

namespace norv::ruvo {

/// Polynomial 0x07, initial value 0xFF, not reflected.
std::uint8_t crc8(std::span<const std::uint8_t> bytes) noexcept;

/// CRC-16/XMODEM.
std::uint16_t crc16(std::span<const std::uint8_t> bytes) noexcept;

/// CRC-32/ISO-HDLC.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace norv::ruvo
