#pragma once

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
/// A setting or an action that a device can offer.
RUVO_ENUM(device_feature_e, int,
    Undefined = 0x0000,

    // General headset and base settings
    AudioMode = 0x0100,
    DictationMode = 0x0110,
    EnterPairingMode = 0x0120,
    ClearPairingList = 0x0130,
    PCSoundPriority = 0x0140,
    EULimiter = 0x0200,
    ConvenientCall = 0x0210,
    LEDAndButtonStatus = 0x0220,
    LEDColor = 0x0230,
    CurrentLanguage = 0x0300,
    BluetoothMode = 0x0310,
    UsageMode = 0x0320,
    AudioNotifications = 0x0340,
    VoicePrompts = 0x0350,
    CallMerging = 0x0360,
    RingtoneToggle = 0x0370,
    BTName = 0x0380,
    FactoryReset = 0x0390,
    BluetoothMultipoint = 0x0400,
    AudioLimiter = 0x0410,
    ANCState = 0x0420,
    PSTN = 0x0500,
    EHSMode = 0x0510,
    RadioRange = 0x0520,
    AutoLink = 0x0530,
    AudioTransmission = 0x0540,
    VolumeLimiter = 0x0550,
    USBAutoAudio = 0x0560,
    DisableCallControl = 0x0570,
    Ringtone = 0x0580,
    BoostCharge = 0x0590,
    MuteTone = 0x05A0,
    AlwaysOpenAudioLink = 0x05B0,
    RestoreLockedSettings = 0x05C0,
    OptimizedMic = 0x0600,
    VirtualSoundMode = 0x0610,

    // Switchable USB hub ports
    YkushPort1 = 0x0700,
    YkushPort2 = 0x0710,
    YkushPort3 = 0x0720,
    YkushPortAll = 0x0730,

    // Desk phone, base station and busylight settings
    DeskPhoneMode = 0x0800,
    CallAnswering = 0x0810,
    AudioQuality = 0x0820,
    NarrowBand = 0x0830,
    RingtoneVolume = 0x0840,
    CarbonMicInterface = 0x0850,
    MultipleHSConferencing = 0x0860,
    USBPort = 0x0870,
    VoicePromptsForUSBDevices = 0x0880,
    MusicStreamIndication = 0x0890,
    MasterReset = 0x08A0,
    HIDCommand = 0x08B0,
    BusylightPattern = 0x08C0,
    BusylightEvent = 0x08D0,
    CallOnHold = 0x08E0,
    CallHandleOnDock = 0x08F0,
    AutoAnswer = 0x0900,
    AutoPowerOff = 0x0920,
    BoomArmPlacement = 0x0930,

    // Battery
    BatteryStatus = 0x1000,

    // Audio
    Sidetone = 0x2000,
    MasterPlayback = 0x2010,
    MasterRecording = 0x2020,
    NoiseReduction = 0x2100,
    BtLinkLatency = 0x2200,

    // Camera
    ScanningMode = 0x3000,
    AutoExposureMode = 0x3001,
    AutoExposurePriority = 0x3002,
    ExposureTimeAbsolute = 0x3003,
    ExposureTimeRelative = 0x3004,
    ZoomAbsolute = 0x3005,
    ZoomRelative = 0x3006,
    MirrorImage = 0x3010,
    Brightness = 0x3020,
    Contrast = 0x3030,
    Hue = 0x3040,
    Saturation = 0x3050,
    Sharpness = 0x3060,
    Gamma = 0x3070,
    WhiteBalanceTemperature = 0x3080,
    BacklightCompensation = 0x3090,
    RedGainTuning = 0x30A0,
    BlueGainTuning = 0x30B0,
    ResetAllSettings = 0x30C0,
    ExposureCompensation = 0x30D0,
    PowerlineFrequency = 0x30E0,
    WhiteBalanceComponent = 0x30F0,
    Gain = 0x3100,
    DigitalMultiplier = 0x3110,
    DigitalMultiplierLimit = 0x3120,
    AnalogVideoStandard = 0x3130,
    AnalogVideoLockStatus = 0x3140,
    IntelligentFraming = 0x3150,
    IntelligentFramingSpeed = 0x3160,
    IntelligentFramingFramingSize = 0x3170,
    IntelligentFramingMaximumZoom = 0x3180,
    IntelligentFramingMovement = 0x3190,
    PanRelative = 0x3220,
    TiltRelative = 0x3230,
    PanAbsolute = 0x3240,
    TiltAbsolute = 0x3250,
    ZoomFactor = 0x3260,

    // Microsoft Teams
    TeamsEnabled = 0x4000,
    TeamsMMIMode = 0x4010,

    // Microphone
    MicPattern = 0x5000,

    // Pairing list
    PairingList = 0x6000,
    RemovePairedDevice = 0x6010,
    LockPairedDevice = 0x6020,
    UnlockPairedDevice = 0x6030,

    // Further headset settings
    MuteOnWearing = 0x8000,
    CallControlOnWearing = 0x8010,
    MusicOnWearing = 0x8020,
    SoundNormalizer = 0x8030,
    SoundDuringCall = 0x8040,
    BoomArmMute = 0x8050,
    BoomArmAnswerCall = 0x8060,
    ANCMode = 0x8070,
    AdjustableANCLevel = 0x8080,
    AdjustableTalkThroughLevel = 0x8090,
    TalkWhileMuteLed = 0x8100,
    AllowNotificationsToInterruptMusic = 0x8110,
    TalkThroughInCall = 0x8120,
    AdaptiveANC = 0x8130,
    DockUndockAnswersCall = 0x8140,
    DockUndockEndsCall = 0x8150,
    ProductionReset = 0x8160,
    OutOfRangeNotification = 0x8170,
    SpeechEnhancement = 0x8180,
    BusylightState = 0x8190,
    RingtoneType = 0x8200,
    SoundPreset = 0x8210,
    AutoPausePCMusic = 0x8220,
    SetPostUpdateLED = 0x8230,
    DisableButtonControls = 0x8240,
    BluetoothRoleSwitch = 0x8250,

    // Colour
    Color = 0x9000,

    // Programmable buttons
    ProgrammableLeftSingleTap = 0xB000,
    ProgrammableLeftDoubleTap = 0xB010,
    ProgrammableLeftTripleTap = 0xB020,
    ProgrammableLeftHold = 0xB030,
    ProgrammableRightSingleTap = 0xB040,
    ProgrammableRightDoubleTap = 0xB050,
    ProgrammableRightTripleTap = 0xB060,
    ProgrammableRightHold = 0xB070,

    // Device
    Reboot = 0x100000,
);

RUVO_ENUM(device_feature_category_e, int,
    Battery = 0,
    CallAndAudio = 1,
    Veduzavivity = 2,
    DeskPhoneMode = 3,
    General = 4,
    SoftphoneIntegration = 5,
    SoundsAndNotifications = 6,
    VideoAdjustments = 7,
    Global = 8,
    Internal = 9,
);

RUVO_ENUM(device_feature_group_e, int,
    AnswerCallTrigger = 0,
    MuteCallTrigger = 1,
    Anc = 2,
    SmartPauseTrigger = 3,
    PairingList = 4,
);

/// The kind of control that presents a feature to the user.
RUVO_ENUM(feature_control_type_e, int,
    Toggle = 0,
    Button = 1,
    Slider = 2,
    Volume = 3,
    List = 4,
    Battery = 5,
    Text = 6,
    PairingList = 7,
    Unsupported = 8,
);
// clang-format on

}  // namespace norv::ruvo
