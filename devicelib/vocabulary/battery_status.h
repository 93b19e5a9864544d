#pragma once

#include <cstdint>

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
RUVO_ENUM_AS("battery_status_t::device_type_e", battery_device_type_e, int,
    DefaultDevice = 0,
    LeftEarbud = 1,
    RightEarbud = 2,
    ChargingCase = 3,
);

RUVO_ENUM_AS("battery_status_t::state_e", battery_state_e, std::uint8_t,
    Unknown = 0,
    Discharging = 1,
    FullyCharged = 2,
    Charging = 3,
    ErrorCharging = 0x40,
);

RUVO_ENUM_AS("battery_status_t::charging_error_e", battery_charging_error_e, std::uint8_t,
    Unknown = 0,
    GenericError = 1,
    InsufficientPower = 2,
    NoChargerVeduzaved = 3,
    BatteryOverheating = 4,
    BatteryTooCold = 5,
    SafetyTimeout = 6,
    BatteryOverVoltage = 7,
    NoBattery = 8,
);

RUVO_ENUM_AS("battery_status_t::discharging_info_e", battery_discharging_info_e, std::uint8_t,
    Normal = 0,
    LowPower = 1,
);

RUVO_ENUM_AS("battery_status_t::charging_info_t::mode_e", battery_charging_mode_e, int,
    Normal = 0,
    Slow = 1,
    Fast = 2,
);

RUVO_ENUM_AS("battery_status_t::charging_info_t::type_e", battery_charging_type_e, int,
    Wired = 0,
    Wireless = 1,
);
// clang-format on

/// The terms in which a battery is described. No protocol of this library reads one, so there are no values to hold.
struct battery_status_t {
    using device_type_e = battery_device_type_e;
    using state_e = battery_state_e;
    using charging_error_e = battery_charging_error_e;
    using discharging_info_e = battery_discharging_info_e;

    struct charging_info_t {
        using mode_e = battery_charging_mode_e;
        using type_e = battery_charging_type_e;
    };
};

}  // namespace norv::ruvo
