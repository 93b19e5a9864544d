#pragma once

#include <cstdint>

namespace wendle {

/// What the user did on a headset.
enum class HeadsetEvent : std::int32_t {
    HookSwitch = 1,  ///< The state that comes with it is true for off hook, false for on hook.
    Flash = 2,
    Mute = 3,
    Redial = 4,
    Drop = 5,
};

}  // namespace wendle
