// A camera's settings as kernel-streaming properties: the requests that are sent and the replies that come back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devicelib/io/video_settings.h"

namespace norv::ruvo::ks {

/// What a request asks for; the values of KSPROPERTY_TYPE_*.
enum request_type_e : std::uint32_t {
    type_get = 0x1,
    type_set = 0x2,
    type_basic_support = 0x200,
    type_default_values = 0x10000,
    type_topology = 0x10000000,  ///< Added when the request goes to a node.
};

struct guid_t {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

/// KSPROPERTY and its tail. The reply to reading a standard control has the same layout.
struct alignas(8) request_t {
    guid_t set;
    std::uint32_t id;
    std::uint32_t flags;
    std::int32_t value_or_node;  ///< A standard control's value, or the node id of an extension unit.
    std::uint32_t control_flags;
    std::uint32_t capabilities;
    std::uint32_t padding;

    /// The maker's own functions live in extension units, whose values are single bytes.
    bool is_extension_unit() const { return (flags & type_topology) != 0; }
};
static_assert(sizeof(request_t) == 40);
static_assert(offsetof(request_t, id) == 16 && offsetof(request_t, flags) == 20);
static_assert(offsetof(request_t, value_or_node) == 24 && offsetof(request_t, control_flags) == 28);
static_assert(offsetof(request_t, capabilities) == 32 && offsetof(request_t, padding) == 36);

/// Room for KSPROPERTY_DESCRIPTION, KSPROPERTY_MEMBERSHEADER and one member.
inline constexpr std::size_t description_reply_size = 72;

/// Throws `ruvo_exception` with `InvalidParameter` for a feature that is no property.
request_t get_ks_property_all(const video_value_t& setting, std::uint32_t flags);

/// The request that writes a setting. Throws as `get_ks_property_all`.
request_t make_set_request(const video_value_t& setting);

// Each parser takes exactly the bytes that the camera returned. A failure is logged and leaves the output as it was.
using reply_t = std::span<const std::uint8_t>;

/// The reply to `type_basic_support`: `Success` when the feature can be read and written.
result_e parse_support(video_feature_e feature, reply_t reply);

/// The reply to `type_basic_support`: minimum, maximum and step.
result_e parse_range(video_feature_e feature, reply_t reply, video_feature_properties_t::range_t& range);

/// The reply to `type_default_values`.
result_e parse_default(video_feature_e feature, reply_t reply, std::int32_t& default_value);

/// The reply to `type_get`: whether the camera can choose the value by itself.
bool parse_auto_capable(reply_t reply);

/// The reply to `type_get`: the value of the feature that `setting` names, and whether the camera chooses it.
result_e get_value_from_union(reply_t reply, video_value_t& setting);

}  // namespace norv::ruvo::ks
