#pragma once

#include <array>
#include <cstdint>

namespace norv::ruvo {

/// The version of the device library, most significant number first.
inline constexpr std::array<std::uint16_t, 4> ruvo_version{26, 9, 1, 10};

/// A build with 0 as its third number treats the products that are still in preview like any other.
inline constexpr bool is_preview_build = ruvo_version[2] == 0;

}  // namespace norv::ruvo
