#pragma once

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
/// The outcome of an operation, as returned or as carried by a `ruvo_exception`.
RUVO_ENUM(result_e, int,
    Success = 0,

    // Parameters, device presence and general device conditions
    InvalidParameter = 1000,
    DeviceUnsupported = 1001,
    DeviceBusy = 1002,
    DeviceRemoved = 1003,
    DeviceInUse = 1004,
    DeviceCannotUpdateNow = 1005,
    DeviceIsInaccessible = 1006,
    FirmwareBundleInvalid = 1007,
    DeviceNotRebooted = 1008,
    FirmwareDowngradeNotSupported = 1009,
    DeviceHeadsetNotDocked = 1010,
    DeviceHeadsetNotVeduzaved = 1011,
    DeviceFirmwareIncompatibleWithOS = 1012,
    DeviceDidNotReturn = 1013,

    // Device conditions that block work, and firmware updates
    UpdateCancelled = 1109,
    UpdateAlreadyRunning = 1110,
    DeviceIsInRecovery = 1111,
    ServiceRequired = 1112,
    DeviceCannotEnterDFUMode = 1113,
    DeviceNotResponding = 1115,
    DeviceIsInChargingOnly = 1116,
    DeviceIsInFwUpdateModeOnly = 1117,
    DeviceHasLimitedFunctionality = 1118,
    DeviceIsInInvalidState = 1120,
    DeviceRejectedFirmware = 1121,
    FirmwareUpdateRequiresPlugIn = 1122,
    InvalidFirmwareUpdateMethod = 1123,
    FirmwareUpdateRequiresLegacyTool = 1124,
    FirmwareVerificationFailed = 1125,
    UnexpectedPartitionTable = 1126,
    FirmwareUpdateFailedDueTimeout = 1127,
    FirmwareUpdateInterruptedByOtherRequests = 1128,
    CannotStartUpdateInvalidPowerState = 1129,
    InvalidFirmwareFileId = 1130,
    FirmwareFailedBatteryLow = 1131,
    ErasePartitionFailed = 1132,
    CancelUpdateResumeLater = 1133,
    AnotherFirmwareUpdateRunning = 1134,
    PairingNotEstablished = 1135,
    CouldNotCheckActivationResult = 1136,
    FirmwareActivationFailed = 1137,
    FirmwareEraseFailed = 1138,
    FirmwareTemporarilyMissingComponents = 1139,
    FirmwareUpgradeCompleteTimedOut = 1140,
    FirmwareUpdateStalled = 1141,
    DeviceRequestedUnexpectedData = 1142,
    NoMatchingComponents = 1143,
    FirmwareUpdateNotSupported = 1144,
    FirmwareComponentListIsEmpty = 1145,
    MissingComponentsDuringActivation = 1146,
    FirmwareEncryptionMismatch = 1147,
    KnownFirmwareIssue = 1148,
    FirmwareIncompatibleWithWeb = 1149,
    InvalidStringDescriptor = 1150,
    FirmwarePartitionNotActivated = 1151,
    FirmwareMemoryAllocationFailed = 1152,
    SpiUpdateNotSupported = 1153,
    ParentChildCapabilitiesDontMatch = 1154,
    FirmwarePayloadCannotBeDeduced = 1155,
    MultipleDevicesVeduzaved = 1156,
    DeviceNotRespondingAfterUpdate = 1157,

    // Device details and audio endpoints
    DetailNotAvailable = 1500,
    DetailsAlreadyQueried = 1501,
    CouldNotWriteSerial = 1502,
    EndpointNotFound = 1503,
    FailedToRegisterControlChangeCallback = 1504,

    // Features, settings and voice prompts
    FeatureUnsupported = 2000,
    UnrecognizedResponse = 2001,
    SettingRequiresFwUpdate = 2002,
    UnrecognizedFirmwareVersion = 2003,
    UnknownVoicePromptLanguage = 2004,
    FeatureUnavailable = 2006,
    SettingNotApplied = 2007,
    VoicePromptRequiresFirmwareUpdate = 2008,
    InvalidComponent = 2050,
    NoActiveVoiceprompt = 2100,

    // Commands exchanged with a device
    CommandUnknown = 3001,
    CommandNotSupported = 3002,
    CommandFailed = 3003,
    CommandFailedDeviceBusy = 3004,
    CommandTimedOut = 3005,
    CommandIllegal = 3006,
    CommandLimitedFunctionality = 3007,
    CommandRetry = 3008,
    CommandInvalidPacket = 3010,
    CommandUnexpectedPacket = 3011,
    CommandMoreData = 3012,
    CommandSkipResponse = 3013,
    CommandFailedAfterRetry = 3014,
    CommandValueOutOfRange = 3015,

    // Input and output
    IoTimedOut = 4001,
    IoAborted = 4002,
    IoNoInterface = 4004,
    IoError = 4005,
    IoPending = 4006,
    IoSyncTimeOut = 4007,
    IoCRCError = 4008,
    IoBadDescriptor = 4009,
    IoPipeStalled = 4010,
    IoNotFound = 4011,
    IoUnexpectedSize = 4012,
    IoBusy = 4013,

    // A vendor's firmware library
    VendorDllNotLoaded = 5001,
    VendorDllFunctionNotFound = 5002,
    VendorDllFirmwareUpgradeFailed = 5003,

    // Generic failures and the environment
    GenericFailure = 10000,
    NotImplemented = 10001,
    AnotherAppInExclusiveMode = 10003,
    InputMonitoringNotEnabled = 10004,
    EnumerationAlreadyStarted = 10006,
    RequiresWindowsSockets = 10007,
    CoreBluetoothNotAccessible = 10008,
    DeviceServiceInUse = 10009,
    AnotherInstanceIsRunning = 10010,
    IncompatibleBrowser = 10011,

    // Bluetooth access
    BluetoothNotAccessible = 11000,
    BluetoothNotEnabled = 11001,

    // A JVM that hosts the library
    JVMFailedToInitialize = 12000,
    UnhandledJVMException = 12001,
    JVMClassLookupFailed = 12002,
    JVMMethodLookupFailed = 12003,
    JVMMemoryAllocationError = 12004,

    // Outcomes that are not failures
    FeatureIsAnAction = 0x10001,
    UsageNotFound = 0x10003,
);
// clang-format on

}  // namespace norv::ruvo
