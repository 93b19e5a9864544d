#include "devicelib/protocols/kel_busylight.h"

#include <array>
#include <chrono>

#include "devicelib/protocols/kel_device.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using state_t = busylight_state_t;

/// The device's volume for each `ring_volume_e`.
constexpr std::array<uint8_t, 5> device_volumes{0, 1, 3, 5, 6};

constexpr uint32_t flash_duration = 100000;
constexpr auto breath_duration = 100000ms;

/// Each of the state's enumerations counts from 0.
template <class Enum>
bool is_at_most(Enum value, Enum last) {
    return Enum{} <= value && value <= last;
}

bool is_valid(const state_t& state) {
    return is_at_most(state.led_pattern, state_t::led_pattern_e::LongFlash) &&
           is_at_most(state.ring_state, state_t::ring_state_e::Silent) &&
           is_at_most(state.ring_pattern, state_t::ring_pattern_e::Once) &&
           is_at_most(state.ring_volume, state_t::ring_volume_e::High) &&
           is_at_most(state.ring_tone, state_t::ring_tone_e::Tone4);
}

kel::LedLights::Request led_request(const state_t& state) {
    const color_t color = state.color;
    switch (state.led_pattern) {
    case state_t::led_pattern_e::On:
        return {color, color, kel::led_mode_e::On};
    case state_t::led_pattern_e::Pulse:
        return {color, color, kel::led_mode_e::Breath, breath_duration};
    case state_t::led_pattern_e::Flash:
        return {color, color, kel::led_mode_e::Flash, flash_duration, 100ms, 200ms};
    case state_t::led_pattern_e::LongFlash:
        return {color, color, kel::led_mode_e::Flash, flash_duration, 600ms, 600ms};
    default:
        return {color, color, kel::led_mode_e::Off};
    }
}

kel::SetVolume::Request volume_request(const state_t& state) {
    return kel::SetVolume::Request(device_volumes[static_cast<size_t>(state.ring_volume)]);
}

kel::PlayRingtone::Request ring_request(const state_t& state) {
    const auto tone = static_cast<uint8_t>(state.ring_tone);
    if (state.ring_state == state_t::ring_state_e::Silent) {
        return {tone, kel::play_mode_e::Stop};
    }
    if (state.ring_pattern == state_t::ring_pattern_e::Repeat) {
        return {tone, kel::play_mode_e::Repeat};
    }
    // The protocol has no mode for playing once; the shortest time stands for it.
    return {tone, kel::play_mode_e::Timed, 1ms};
}

}  // namespace

result_e CBusylight::set_state(const busylight_state_t& state) {
    if (!is_valid(state)) {
        return result_e::InvalidParameter;
    }
    result_e result = device_->set_led_lights(led_request(state));
    if (result == result_e::Success) {
        result = device_->set_volume(volume_request(state));
    }
    if (result == result_e::Success) {
        result = device_->play_ringtone(ring_request(state));
    }
    return result;
}

}  // namespace norv::ruvo
