#pragma once

#include <cstdint>

namespace wendle {

/// The one byte that sets a headset's indications: a state part, the online bit and the vendor bit, ORed.
using HeadsetOutputByte = std::uint8_t;

namespace output {

// The state part.
inline constexpr HeadsetOutputByte kIdle = 0x00;
inline constexpr HeadsetOutputByte kOffHook = 0x02;
inline constexpr HeadsetOutputByte kRinger = 0x09;
inline constexpr HeadsetOutputByte kMute = 0x14;
inline constexpr HeadsetOutputByte kHold = 0x40;

inline constexpr HeadsetOutputByte kOnline = 0x20;
inline constexpr HeadsetOutputByte kVendor = 0x80;

/// A state part that reaches the headset even when a later one overtakes it while the lock is elsewhere.
inline constexpr HeadsetOutputByte kMuteFake = kVendor | kMute;

constexpr HeadsetOutputByte If(bool f_bSet, HeadsetOutputByte f_eBits) {
    return f_bSet ? f_eBits : kIdle;
}

}  // namespace output
}  // namespace wendle
