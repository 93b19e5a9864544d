#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velk_sdk::internal::secure_ipc {

using Bytes = std::vector<std::uint8_t>;

/// The text's bytes, without a terminator.
inline Bytes ToBytes(std::string_view f_text) {
    return {f_text.begin(), f_text.end()};
}

}  // namespace velk_sdk::internal::secure_ipc
