// Firmware components, and the options, stages and outcomes of an update.
#pragma once

#include <cstdint>

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
RUVO_ENUM(component_type_e, int,
    Unknown = 0,
    Firmware = 100,
    FirmwareLegacy = 101,
    FirmwareBootloader = 102,
    HeadsetFirmware = 200,
    HeadsetMarroFirmware = 201,
    Headset3in1Firmware = 202,
    BaseStationFirmware = 250,
    VP_English = 300,
    VP_German = 301,
    VP_French = 302,
    VP_Spanish = 303,
    VP_Chinese = 304,
    VP_Japanese = 305,
    VP_Russian = 306,
    VP_Korean = 307,
    Ringtone = 400,
    FirmwarePartition1 = 500,
    FirmwarePartition2 = 501,
    DSP = 600,
);

/// An option of a firmware update.
RUVO_ENUM(fw_update_feature_e, int,
    BackgroundUpdate = 0x100,
    CanSkipComponents = 0x120,
    WhenToActivate = 0x130,
    RingtoneSlot = 0x150,
);

/// The values of those options. The ringtone slots really are decimal.
RUVO_ENUM(fw_update_value_e, int,
    Undefined = 0,
    PerformBackgroundUpdate = 0x101,
    PerformRegularUpdate = 0x102,
    AutomaticBackgroundUpdate = 0x103,
    BackgroundUpdateDefault = AutomaticBackgroundUpdate,
    OnlyUpdateSelected = 0x121,
    SkipComponents = 0x122,
    DontSkipComponents = 0x12F,
    CanSkipComponentsDefault = SkipComponents,
    ActivateWhenIdle = 0x131,
    ActivateNow = 0x132,
    ActivateManually = 0x133,
    ActivateNowResumed = 0x135,
    WhenToActivateDefault = ActivateNow,
    RingtoneSlot0 = 150,
    RingtoneSlot1 = 151,
    RingtoneSlot2 = 152,
    RingtoneSlot3 = 153,
    DefaultRingtoneSlot = RingtoneSlot3,
);

RUVO_ENUM(fw_update_stage_e, int,
    Unknown = 0,
    UpdateStarted = 1000,
    WaitingForNestedDevices = 1050,
    PutDeviceIntoUpdateMode = 1100,
    WaitingForDeviceInUpdateMode = 1110,
    UpdateInProgress = 2000,
    Activation = 5000,
    ReestablishingPairing = 6000,
    WaitingForDeviceToReenumerate = 7000,
    UpdateCompleted = 10000,
);

RUVO_ENUM(fw_update_status_e, int,
    Unknown = 0,
    DeviceRebooted = 100,
    UpdatedWithoutReboot = 101,
    WillActivateWhenIdle = 200,
    RequiresManualActivation = 202,
    RequiresPowerCycle = 204,
    RunningLatestFirmware = 500,
    RunningSameFirmware = 501,
);

/// The error codes of a firmware-update component.
RUVO_ENUM(thyle_errors_e, std::uint16_t,
    InvalidStringDescriptor = 0xFBDB,
    CmdCodeUnsupported = 0xFBE2,
    CmdModeUnsupported = 0xFBE3,
    BadMagicNumber = 0xFBE4,
    ModuleAllocFailure = 0xFBE7,
    ModuleLibNotLoaded = 0xFBF1,
    ModuleTypeHasNoApi = 0xFBF6,
    BadAppId = 0xFBF9,
    NullPointer = 0xFBFA,
    NullStreamPointer = 0xFBFB,
    NullModulePointer = 0xFBFC,
    NullAppPointer = 0xFBFD,
    AlreadyExist = 0xFBFE,
    GenericFailure = 0xFBFF,
    FirmwareIsNotSigned = 0xFF2B,
    TaskNotRuning = 0xFF2C,
    DigitalSignatureVerificationFailed = 0xFF2D,
    SignTransferCorruption = 0xFF2E,
    NotReady = 0xFF2F,
    AlreadyActive = 0xFF30,
    ImageCorruption = 0xFF31,
    HeaderCorruption = 0xFF32,
    VersionDowngrade = 0xFF33,
    UsbIdNotMatch = 0xFF34,
    CrcError = 0xFF35,
    ReadFail = 0xFF36,
    WriteFail = 0xFF37,
    Fail = 0xFF38,
    TesmarNotBooted = 0xFFBA,
    I2cTimedOut = 0xFFC2,
    ErrorAgain = 0xFFF5,
    CommandFailed = 0xFFFE,
    I2cReadError = 0xFFFF,
);
// clang-format on

}  // namespace norv::ruvo
