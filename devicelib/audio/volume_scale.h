#pragma once

#include <optional>

namespace norv::ruvo::audio {

/// Converts between decibels and percent on a scale that is linear in amplitude: 0 % is the minimum of a range of
/// decibels and 100 % its maximum. Values outside the range count as its nearer end.
class VolumeScale {
public:
    /// Nothing for a range that is empty or too wide to compute with.
    static std::optional<VolumeScale> from_range(float minimum_db, float maximum_db);

    int to_percent(float level_db) const;
    float to_db(int percent) const;

private:
    VolumeScale(float minimum_db, float maximum_db) : minimum_db_(minimum_db), maximum_db_(maximum_db) {}

    float minimum_db_;
    float maximum_db_;
};

/// A fraction from 0 to 1 as the nearest percentage from 0 to 100, halves away from zero.
int fraction_to_percent(float fraction);

}  // namespace norv::ruvo::audio
