#include "devicelib/audio/volume_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norv::ruvo::audio {
namespace {

/// The ratio of two amplitudes that lie `db` apart.
float amplitude_ratio(float db) {
    const double ratio = std::pow(10.0, db / 20.0f);
    return ratio > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                     : static_cast<float>(ratio);
}

}  // namespace

std::optional<VolumeScale> VolumeScale::from_range(float minimum_db, float maximum_db) {
    const float full_ratio = amplitude_ratio(maximum_db - minimum_db);
    if (!std::isfinite(full_ratio) || full_ratio <= 1.0f) {
        return std::nullopt;
    }
    return VolumeScale(minimum_db, maximum_db);
}

int VolumeScale::to_percent(float level_db) const {
    const float fraction =
        (amplitude_ratio(level_db - minimum_db_) - 1.0f) / (amplitude_ratio(maximum_db_ - minimum_db_) - 1.0f);
    return std::isnan(fraction) ? 0 : static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
}

float VolumeScale::to_db(int percent) const {
    // Limited first, because below zero there may be no logarithm.
    const float fraction = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    const float ratio = amplitude_ratio(maximum_db_ - minimum_db_) * fraction + 1.0f - fraction;
    return std::clamp(20.0f * std::log10(ratio) + minimum_db_, minimum_db_, maximum_db_);
}

int fraction_to_percent(float fraction) {
    // In double precision: in single precision, 0.005 would be rounded up to 0.5 before it is rounded to a percent.
    return std::isnan(fraction) ? 0 : static_cast<int>(std::round(std::clamp(fraction * 100.0, 0.0, 100.0)));
}

}  // namespace norv::ruvo::audio
