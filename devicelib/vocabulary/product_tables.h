// What the library knows about products by their USB product id. Everything here is constant and safe on any thread.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string_view>

#include "devicelib/base/build_settings.h"
#include "devicelib/vocabulary/device_enums.h"
#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

/// A product in recovery presents its id with this bit set.
inline constexpr std::uint16_t recovery_product_bit = 0x8000;

inline constexpr std::uint16_t busylight_product_id = 0x0074;

/// The vendor of the switchable USB hubs.
inline constexpr std::uint16_t ykush_vendor_id = 0x04D8;

/// The HID collection that carries call control, and the one that some `Quor` products have in its place.
inline constexpr usage_t callcontrol_usage{0xFFFF, 1};
inline constexpr usage_t quor_callcontrol_usage{0xFF58, 1};

/// The groups of products that are treated alike. All are the maker's except `Ykush`.
enum class product_span_e {
    Unclassified = 1,
    Camera = 2,
    Kel = 3,           ///< Lighting devices.
    CallControlA = 4,  ///< Call control through input report 2 and output report 2.
    CallControlB = 5,  ///< Reports 4 and 5.
    AudioMode = 6,     ///< The products of `CallControlB` that have an audio mode.
    Quor = 7,          ///< Reports 5 and 5.
    Ykush = 8,         ///< Another vendor's switchable USB hubs.
    CallControlC = 9,  ///< Reports 2 and 2, like the three that follow.
    CallControlD = 10,
    CallControlE = 11,
    CallControlF = 12,
};

std::span<const std::uint16_t> get_product_span(product_span_e span) noexcept;
bool is_in_product_span(product_span_e span, std::uint16_t product_id) noexcept;

/// The supported devices as filter patterns, in six lists that do not overlap; see `DeviceFilter::get_device_filter`.
std::list<hardware_id_t> get_device_id_list_1();
std::list<hardware_id_t> get_device_id_list_2();
std::list<hardware_id_t> get_device_id_list_3();
std::list<hardware_id_t> get_device_id_list_4();
std::list<hardware_id_t> get_device_id_list_5();
std::list<hardware_id_t> get_device_id_list_6();

/// A device may come back from a reboot as any product of a group that it is in. The release numbers are 0.
std::span<const std::span<const usb_id_t>> get_reboot_pid_groups() noexcept;

/// The role of one of the maker's products; `Unknown` for most, and for every recovery form.
device_role_e get_product_role(std::uint16_t product_id) noexcept;

/// The id of the maker's product with exactly this model name.
std::optional<std::uint16_t> find_product_id(std::wstring_view product_name) noexcept;

}  // namespace norv::ruvo
