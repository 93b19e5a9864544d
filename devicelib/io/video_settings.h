#pragma once

#include <cstdint>
#include <optional>

#include "devicelib/base/result.h"
#include "devicelib/vocabulary/video_enums.h"

namespace norv::ruvo {

struct video_value_t {
    video_feature_e feature = video_feature_e::Unknown;
    int32_t value = 0;
    bool is_auto = false;
};

struct video_feature_properties_t {
    struct range_t {
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t step = 0;
        int32_t default_value = 0;
        bool auto_capable = false;
    };

    /// Present once the camera has told its range.
    std::optional<range_t> range;
};

/// A camera's settings; used from one thread at a time. A feature for which no camera has a
/// property throws `ruvo_exception` with `InvalidParameter`; every other failure is a result.
class IVideoSettings {
public:
    virtual ~IVideoSettings() = default;

    /// `Success` when the feature can be both read and written, `FeatureUnsupported` when not.
    virtual result_e is_feature_supported(video_feature_e feature) = 0;

    virtual result_e get_feature_properties(video_feature_e feature, video_feature_properties_t& properties) = 0;

    virtual result_e set_setting(const video_value_t& setting) = 0;

    /// Fills `value` and `is_auto` of the feature that `setting` names.
    virtual result_e get_setting(video_value_t& setting) = 0;
};

}  // namespace norv::ruvo
