// What a device is, how it is attached and what it is doing.
#pragma once

#include "devicelib/base/named_enum.h"
#include "devicelib/base/result.h"

namespace norv::ruvo {

// clang-format off
/// Whether a device can be used.
RUVO_ENUM(device_state_e, int,
    Unknown = 0,
    Normal = 1,
    Maintenance = 2,
    Recovery = 3,
    ServiceRequired = 4,
    Busy = 5,
    NotResponding = 6,
    ChargingOnly = 7,
    FwUpdateOnlyMode = 8,
    Inaccessible = 9,
    Removed = 10,
    LimitedFunctionality = 11,
    FwIncompatibleWithWeb = 12,
);

/// What a device is being used for.
RUVO_ENUM(device_status_e, int,
    Unknown = 0,
    Idle = 1,
    PlayingMusic = 2,
    InACall = 3,
    Busy = 4,
);

RUVO_ENUM(device_connection_e, int,
    Unknown = 0,
    USB = 1,
    BluetoothViaDongle = 2,
    BluetoothClassic = 3,
    BluetoothLowEnergy = 4,
    DECT = 5,
    AnalogJack = 6,
);

/// The protocol family of a device.
RUVO_ENUM(device_family_e, int,
    Unknown = 0,
    Dummy = 1,
    Qtil = 100,
    Cxnt = 200,
    Quor = 300,
    Rtx = 350,
    Kel = 400,
    Lyt = 500,
    Nxp = 600,
    Ykush = 800,
);

RUVO_ENUM(device_role_e, int,
    Unknown = 0,
    Headset = 1,
    Speakerphone = 2,
    Busylight = 3,
    Camera = 4,
    Dongle = 5,
    Microphone = 6,
    DAC = 7,
    ExtensionCable = 8,
    TrueWirelessEarbud = 9,
);

RUVO_ENUM(audio_endpoint_e, int,
    Render = 0,
    Capture = 1,
);

/// An audio channel.
RUVO_ENUM(channel_number_e, int,
    master = 0,
    left = 1,
    right = 2,
);

/// What locks a device: nothing, a hardware switch or its user interface.
RUVO_ENUM(lock_mechanism_e, int,
    none = 0,
    hw_switch = 1,
    mmi = 2,
);

RUVO_ENUM(reboot_option_e, int,
    ExplicitRebootAndWait = 0,
    ImplicitRebootNoWait = 1,
    NoReboot = 2,
);
// clang-format on

/// The code with which a device in this state refuses work; `Success` when it does not.
result_e device_state_to_result(device_state_e state) noexcept;

}  // namespace norv::ruvo
