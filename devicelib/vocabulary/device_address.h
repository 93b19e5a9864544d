// The radio addresses of a device. All zeros means that it has none; the masked texts hide most of an address.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace norv::ruvo {

/// A Bluetooth address.
struct bdaddr_t {
    std::array<std::uint8_t, 6> bytes{};

    std::wstring to_text() const;              ///< "02:1a:7c:12:34:56"
    std::wstring to_masked_text() const;       ///< "02:1a:**:**:**:56"
    std::wstring to_device_id() const;         ///< "18-13398-124-538"
    std::wstring to_masked_device_id() const;  ///< "18-**-538"

    bool is_set() const noexcept { return *this != bdaddr_t{}; }
    bool operator==(const bdaddr_t&) const = default;
};

struct dect_address_t {
    std::array<std::uint8_t, 5> bytes{};

    std::wstring to_text() const;         ///< "1-2-3-4-250"
    std::wstring to_masked_text() const;  ///< "0x0001-0x0002-**-**-0x00fa"

    bool is_set() const noexcept { return *this != dect_address_t{}; }
    bool operator==(const dect_address_t&) const = default;
};

}  // namespace norv::ruvo
