#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <variant>

#include "devicelib/vocabulary/device_feature.h"
#include "devicelib/vocabulary/feature_value.h"

namespace norv::ruvo {

struct rgb_setting_t {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const rgb_setting_t&) const = default;
};

/// The state of an audio control.
struct volume_level_t {
    std::int32_t minimum = 0;
    bool level_known = false;
    bool mute_known = false;
    bool muted = false;
    std::int32_t level = 0;    ///< In percent.
    std::int32_t maximum = 1;  ///< 100 when the level is known.

    bool operator==(const volume_level_t&) const = default;
};

using setting_value_t = std::variant<feature_value_e, rgb_setting_t, volume_level_t>;
using setting_t = std::pair<device_feature_e, setting_value_t>;
using settings_list_t = std::list<setting_t>;

}  // namespace norv::ruvo
