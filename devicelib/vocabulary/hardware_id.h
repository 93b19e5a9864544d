#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace norv::ruvo {

/// The HID usage of a top-level collection.
struct usage_t {
    std::uint16_t usage_page = 0;
    std::uint16_t usage = 0;

    /// "0xff58:0x0001"
    std::wstring to_text() const;

    bool operator==(const usage_t&) const = default;
};

struct usb_id_t {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t bcd_device = 0;  ///< The device release number.

    /// "0x1234:0x0042:0x0100"
    std::wstring to_text() const;

    bool operator==(const usb_id_t&) const = default;
};

/// The USB and HID identity of a device. It also serves as a pattern, in which zero and empty stand for "any".
struct hardware_id_t {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t bcd_device = 0;
    std::list<usage_t> usages;  ///< In the order found; empty while none are known.
    std::wstring vendor_name;
    std::wstring product_name;
    std::wstring serial_number;

    hardware_id_t() = default;
    hardware_id_t(std::uint16_t vendor, std::uint16_t product, std::uint16_t release = 0)
        : vendor_id(vendor), product_id(product), bcd_device(release) {}
    explicit hardware_id_t(usage_t usage) : usages{usage} {}

    usb_id_t usb_id() const noexcept { return {vendor_id, product_id, bcd_device}; }

    /// Whether `candidate` fits this pattern. A serial number in the pattern decides alone; so does a product name that
    /// both have. Otherwise the numbers must agree and, when both have usages, one pair of usages.
    bool matches(const hardware_id_t& candidate) const noexcept;

    bool operator==(const hardware_id_t&) const = default;
};

}  // namespace norv::ruvo
