#pragma once

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
/// A value that a setting can take. From 0x0100 upwards, clearing the low four bits gives its `device_feature_e`.
RUVO_ENUM(feature_value_e, int,
    // Kinds of value, which belong to no feature
    Undefined = 0,
    VolumeSetting = 1,
    BatteryStatusInformation = 2,
    VideoSetting = 3,
    RGBSetting = 4,
    SliderSetting = 7,
    FeatureUnavailable = 8,

    // AudioMode
    AudioModeHeadset = 0x0101,
    AudioModeSpeakerphone = 0x0102,
    AudioModeUnknown = 0x0103,

    // DictationMode
    DictationModeEnabled = 0x0111,
    DictationModeDisabled = 0x0112,

    // PCSoundPriority
    PCSoundPriorityLow = 0x0141,
    PCSoundPriorityNormal = 0x0142,

    // EULimiter
    EULimiterDisabled = 0x0201,
    EULimiterEnabled = 0x0202,

    // ConvenientCall
    ConvenientCallDisabled = 0x0211,
    ConvenientCallEnabled = 0x0212,

    // LEDAndButtonStatus
    LEDAndButtonDisabled = 0x0221,
    LEDAndButtonEnabled = 0x0222,

    // LEDColor
    LEDColorBlue = 0x0231,
    LEDColorRed = 0x0232,
    LEDColorWhite = 0x0233,
    LEDColorOff = 0x023F,

    // CurrentLanguage
    EnglishLanguage = 0x0301,
    GermanLanguage = 0x0302,
    FrenchLanguage = 0x0303,
    SpanishLanguage = 0x0304,
    ChineseLanguage = 0x0305,
    JapaneseLanguage = 0x0306,
    RussianLanguage = 0x0307,
    KoreanLanguage = 0x0308,

    // BluetoothMode
    BluetoothEnabled = 0x0311,
    BluetoothDisabled = 0x0312,

    // UsageMode
    UsageModePersonal = 0x0321,
    UsageModeShared = 0x0322,

    // AudioNotifications
    AudioNotificationsOff = 0x0341,
    AudioNotificationsTones = 0x0342,
    AudioNotificationsVoicePrompts = 0x0343,
    AudioNotificationsTonesAndVoicePrompts = 0x0344,
    AudioNotificationsDoNotDisturb = 0x0345,

    // VoicePrompts
    VoicePromptsEnabled = 0x0351,
    VoicePromptsDisabled = 0x0352,

    // CallMerging
    CallMergingEnabled = 0x0361,
    CallMergingDisabled = 0x0362,

    // RingtoneToggle
    RingtoneToggleOn = 0x0371,
    RingtoneToggleOff = 0x0372,

    // BluetoothMultipoint
    BluetoothMultipointEnabled = 0x0401,
    BluetoothMultipointDisabled = 0x0402,

    // AudioLimiter
    AudioLimiterDisabled = 0x0411,
    AudioLimiterEU = 0x0412,
    AudioLimiterAU = 0x0413,

    // ANCState
    ANCStateOff = 0x0421,
    ANCStateOn = 0x0422,
    ANCStateAdaptive = 0x0423,
    ANCStateFeedForwardDisabled = 0x0424,

    // PSTN
    PSTNManualOrHandsetLifter = 0x0501,
    PSTNStandardDHSG = 0x0502,
    PSTNStandardMSH = 0x0503,
    PSTNFastLink = 0x0504,

    // EHSMode
    EHSModeStandardDHSG = 0x0511,
    EHSModeSiemensOptipointEHS = 0x0512,
    EHSModePanasonicEHS = 0x0513,

    // RadioRange
    RadioRangeLongRange = 0x0521,
    RadioRangeShortRange = 0x0522,
    RadioRangeMediumRange = 0x0523,
    RadioRangeUltraLowRange = 0x0524,

    // AutoLink
    AutoLinkOFF = 0x0531,
    AutoLinkON = 0x0532,

    // AudioTransmission
    AudioTransmissionWideBand = 0x0541,
    AudioTransmissionNarrowBand = 0x0542,

    // VolumeLimiter
    VolumeLimiterStandard = 0x0551,
    VolumeLimiterLimiter = 0x0552,

    // USBAutoAudio
    USBAutoAudioON = 0x0561,
    USBAutoAudioOFF = 0x0562,

    // DisableCallControl
    DisableCallControlON = 0x0571,
    DisableCallControlOFF = 0x0572,

    // Ringtone
    RingtoneOFF = 0x0581,
    RingtoneRingtone1 = 0x0582,
    RingtoneRingtone2 = 0x0583,
    RingtoneRingtone3 = 0x0584,

    // BoostCharge
    BoostChargeOFF = 0x0591,
    BoostChargeON = 0x0592,

    // MuteTone
    MuteToneOFF = 0x05A1,
    MuteToneON = 0x05A2,

    // AlwaysOpenAudioLink
    AlwaysOpenAudioLinkOFF = 0x05B1,
    AlwaysOpenAudioLinkON = 0x05B2,

    // OptimizedMic
    OptimizedMicEnabled = 0x0601,
    OptimizedMicDisabled = 0x0602,

    // VirtualSoundMode
    VirtualSoundModeOn = 0x0611,
    VirtualSoundModeOff = 0x0612,

    // YkushPort1
    YkushPortOn = 0x0701,
    YkushPortOff = 0x0702,

    // DeskPhoneMode
    DHSGMode = 0x0801,
    ManualOrHeadsetLifter = 0x0802,
    OptiPointMode = 0x0803,
    PanasonicMode = 0x0804,
    AutoLink = 0x0805,
    MSHMode = 0x0806,

    // CallAnswering
    ManualHook = 0x0811,
    FastLink = 0x0812,
    AutoHook = 0x0813,

    // AudioQuality
    SuperWideband = 0x0821,
    Wideband = 0x0822,
    WidebandHighDensity = 0x0823,
    Narrowband = 0x0824,

    // NarrowBand
    NarrowbandEnabled = 0x0831,
    NarrowbandDisabled = 0x0832,

    // RingtoneVolume
    RingtoneOff = 0x0841,
    RingtoneVeryLow = 0x0842,
    RingtoneLow = 0x0843,
    RingtoneMedium = 0x0844,
    RingtoneHigh = 0x0845,

    // CarbonMicInterface
    CarbonMicDisabled = 0x0851,
    CarbonMicEnabled = 0x0852,

    // MultipleHSConferencing
    MultipleHeadsetConfEnabled = 0x0861,
    MultipleHeadsetConfDisabled = 0x0862,

    // USBPort
    USBPortEnabled = 0x0871,
    USBPortDisabled = 0x0872,

    // VoicePromptsForUSBDevices
    VPForUSBEnabled = 0x0881,
    VPForUSBDisabled = 0x0882,

    // MusicStreamIndication
    MusicStreamIndEnabled = 0x0891,
    MusicStreamIndDisabled = 0x0892,

    // MasterReset
    MasterResetEnabled = 0x08A1,
    MasterResetDisabled = 0x08A2,

    // HIDCommand
    HIDCommandEnabled = 0x08B1,
    HIDCommandDisabled = 0x08B2,

    // BusylightPattern
    BusylightAvailable = 0x08C1,
    BusylightIdle = 0x08C2,
    BusylightAway = 0x08C3,
    BusylightBeRightBack = 0x08C4,
    BusylightDoNotDisturb = 0x08C5,
    BusylightPresenting = 0x08C6,
    BusylightBusy = 0x08C7,
    BusylightMusic = 0x08C8,
    BusylightMeeting = 0x08C9,
    BusylightGreen = 0x08CA,
    BusylightYellow = 0x08CB,
    BusylightRed = 0x08CC,
    BusylightOff = 0x08CD,
    BusylightRelease = 0x08CE,

    // BusylightEvent
    BusylightIncommingMessage = 0x08D1,
    BusylightOutlookReminder = 0x08D2,

    // CallOnHold
    CallOnHoldEnabled = 0x08E1,
    CallOnHoldDisabled = 0x08E2,

    // CallHandleOnDock
    CallHandleOnDockEndCall = 0x08F1,
    CallHandleOnDockTransferToMobile = 0x08F2,

    // AutoAnswer
    AutoAnswerEnabled = 0x0901,
    AutoAnswerDisabled = 0x0902,

    // AutoPowerOff
    AutoPowerOff12h = 0x0921,
    AutoPowerOff6h = 0x0922,
    AutoPowerOff2h = 0x0923,
    AutoPowerOff1h = 0x0924,
    AutoPowerOff30m = 0x0925,
    AutoPowerOffDisabled = 0x0926,
    AutoPowerOffEnabled = 0x0927,

    // BoomArmPlacement
    BoomArmPlacementLeft = 0x0931,
    BoomArmPlacementRight = 0x0932,

    // NoiseReduction
    NoiseReductionOff = 0x2101,
    NoiseReductionAverage = 0x2102,
    NoiseReductionMax = 0x2103,

    // BtLinkLatency
    BtMinLinkLatency = 0x2201,
    BtMaxLinkLatency = 0x2202,

    // MirrorImage
    MirrorImageEnabled = 0x3011,
    MirrorImageDisabled = 0x3012,

    // PowerlineFrequency
    PowerlineFrequencyDisabled = 0x30E1,
    PowerlineFrequency50Hz = 0x30E2,
    PowerlineFrequency60Hz = 0x30E3,

    // IntelligentFraming
    IntelligentFramingOn = 0x3151,
    IntelligentFramingOff = 0x3152,

    // IntelligentFramingSpeed
    IntelligentFramingSpeedSlow = 0x3161,
    IntelligentFramingSpeedNormal = 0x3162,
    IntelligentFramingSpeedFast = 0x3163,

    // IntelligentFramingFramingSize
    IntelligentFramingFramingSizeWide = 0x3171,
    IntelligentFramingFramingSizeMedium = 0x3172,
    IntelligentFramingFramingSizeTight = 0x3173,

    // IntelligentFramingMaximumZoom
    IntelligentFramingMaximumZoom2x = 0x3181,
    IntelligentFramingMaximumZoom3x = 0x3182,
    IntelligentFramingMaximumZoom4x = 0x3183,
    IntelligentFramingMaximumZoom8x = 0x3184,

    // IntelligentFramingMovement
    IntelligentFramingMovementAuto = 0x3191,
    IntelligentFramingMovementCut = 0x3192,

    // ZoomFactor
    ZoomFactor1x = 0x3261,
    ZoomFactor2x = 0x3262,
    ZoomFactor3x = 0x3263,
    ZoomFactor4x = 0x3264,
    ZoomFactor8x = 0x3265,

    // TeamsEnabled
    TeamsLegacyMode = 0x4001,
    TeamsTeamsMode = 0x4002,
    TeamsAutodetectMode = 0x4003,

    // TeamsMMIMode
    TeamsMMILegacyMode = 0x4011,
    TeamsMMITeamsMode = 0x4012,
    TeamsMMIAutodetectMode = 0x4013,

    // MicPattern
    MicPatternUnknown = 0x5001,
    MicPatternCardioid = 0x5002,
    MicPatternBidirectional = 0x5003,
    MicPatternStereo = 0x5004,
    MicPatternOmnidirectional = 0x5005,

    // MuteOnWearing
    MuteOnWearingEnabled = 0x8001,
    MuteOnWearingDisabled = 0x8002,

    // CallControlOnWearing
    CallControlOnWearingEnabled = 0x8011,
    CallControlOnWearingDisabled = 0x8012,

    // MusicOnWearing
    MusicOnWearingEnabled = 0x8021,
    MusicOnWearingDisabled = 0x8022,

    // SoundNormalizer
    SoundNormalizerEnabled = 0x8031,
    SoundNormalizerDisabled = 0x8032,

    // SoundDuringCall
    SoundDuringCallEnabled = 0x8041,
    SoundDuringCallDisabled = 0x8042,

    // BoomArmMute
    BoomArmMuteEnabled = 0x8051,
    BoomArmMuteDisabled = 0x8052,

    // BoomArmAnswerCall
    BoomArmAnswerCallEnabled = 0x8061,
    BoomArmAnswerCallDisabled = 0x8062,

    // ANCMode
    ANCModeOff = 0x8071,
    ANCModeOn = 0x8072,
    ANCModeTalkThrough = 0x8073,

    // TalkWhileMuteLed
    TalkWhileMuteLedEnabled = 0x8101,
    TalkWhileMuteLedDisabled = 0x8102,

    // AllowNotificationsToInterruptMusic
    AllowNotificationsToInterruptMusicEnabled = 0x8111,
    AllowNotificationsToInterruptMusicDisabled = 0x8112,

    // TalkThroughInCall
    TalkThroughInCallEnabled = 0x8121,
    TalkThroughInCallDisabled = 0x8122,

    // AdaptiveANC
    AdaptiveANCEnabled = 0x8131,
    AdaptiveANCDisabled = 0x8132,

    // DockUndockAnswersCall
    DockUndockAnswersCallEnabled = 0x8141,
    DockUndockAnswersCallDisabled = 0x8142,

    // DockUndockEndsCall
    DockUndockEndsCallEnabled = 0x8151,
    DockUndockEndsCallDisabled = 0x8152,

    // OutOfRangeNotification
    OutOfRangeNotificationEnabled = 0x8171,
    OutOfRangeNotificationDisabled = 0x8172,

    // SpeechEnhancement
    SpeechEnhancementEnabled = 0x8181,
    SpeechEnhancementDisabled = 0x8182,

    // BusylightState
    BusylightStateAuto = 0x8191,
    BusylightStateBusy = 0x8192,
    BusylightStateFree = 0x8193,

    // RingtoneType
    SoftphoneRingtoneType = 0x8201,
    DeviceBuiltinRingtoneType = 0x8202,

    // SoundPreset
    SoundPreset_0 = 0x8211,
    SoundPreset_1 = 0x8212,
    SoundPreset_2 = 0x8213,
    SoundPreset_3 = 0x8214,
    SoundPreset_4 = 0x8215,

    // AutoPausePCMusic
    AutoPausePCMusicEnable = 0x8221,
    AutoPausePCMusicDisable = 0x8222,

    // DisableButtonControls
    DisableButtonControlsOff = 0x8241,
    DisableNonAncButtonControlsOn = 0x8242,

    // BluetoothRoleSwitch
    BluetoothRoleSwitchAuto = 0x8251,
    BluetoothRoleSwitchNever = 0x8252,
    BluetoothRoleSwitchAlways = 0x8253,

    // ProgrammableLeftSingleTap
    ProgrammableActionPlayPause = 0xB001,
    ProgrammableActionNextTrack = 0xB002,
    ProgrammableActionPreviousTrack = 0xB003,
    ProgrammableActionVolumeUp = 0xB004,
    ProgrammableActionVolumeDown = 0xB005,
    ProgrammableActionVoiceAssistant = 0xB006,
    ProgrammableActionANCAmbience = 0xB007,
    ProgrammableActionTeamsShortPress = 0xB008,
    ProgrammableActionTeamsLongPress = 0xB009,
);
// clang-format on

}  // namespace norv::ruvo
