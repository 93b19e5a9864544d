#pragma once

#include <cstdint>

#include "devicelib/base/result.h"

namespace norv::ruvo {

struct color_t {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const color_t&) const = default;
};

/// All that a busylight shows and sounds. The default is dark and silent.
struct busylight_state_t {
    enum class led_pattern_e : int32_t { Off = 0, On = 1, Pulse = 2, Flash = 3, LongFlash = 4 };
    enum class ring_tone_e : int32_t { Tone1 = 0, Tone2 = 1, Tone3 = 2, Tone4 = 3 };
    enum class ring_volume_e : int32_t { Off = 0, VeryLow = 1, Low = 2, Medium = 3, High = 4 };
    enum class ring_pattern_e : int32_t { Repeat = 0, Once = 1 };
    enum class ring_state_e : int32_t { Ringing = 0, Silent = 1 };

    color_t color;
    led_pattern_e led_pattern = led_pattern_e::Off;
    ring_tone_e ring_tone = ring_tone_e::Tone1;
    ring_volume_e ring_volume = ring_volume_e::Off;
    ring_pattern_e ring_pattern = ring_pattern_e::Repeat;
    ring_state_e ring_state = ring_state_e::Silent;

    bool operator==(const busylight_state_t&) const = default;
};

class Busylight {
public:
    virtual ~Busylight() = default;

    /// Sets the light, then the volume, then the ringer, and stops at the first that fails.
    /// A field outside its enumeration gives `InvalidParameter` and nothing is sent.
    /// Throws `ruvo_exception` when the device is removed meanwhile or cannot be opened.
    virtual result_e set_state(const busylight_state_t& state) = 0;
};

}  // namespace norv::ruvo
