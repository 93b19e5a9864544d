/*
 * Computes three checksums with Boost.CRC, each call starting afresh, so a sum cannot be continued
 * over several spans; an empty span gives 0xFF from crc8 and 0 from the others.
 */
#include "devicelib/base/crc.h"

#include <boost/crc.hpp>

namespace norv::ruvo {

std::uint8_t crc8(std::span<const std::uint8_t> bytes) noexcept {
    return boost::crc<8, 0x07, 0xFF, 0, false, false>(bytes.data(), bytes.size());
}

std::uint16_t crc16(std::span<const std::uint8_t> bytes) noexcept {
    return static_cast<std::uint16_t>(boost::crc<16, 0x1021, 0, 0, false, false>(bytes.data(), bytes.size()));
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

}  // namespace norv::ruvo
