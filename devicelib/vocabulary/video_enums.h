#pragma once

#include <cstdint>

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
/// A setting of a camera.
RUVO_ENUM(video_feature_e, std::uint16_t,
    Unknown = 0,
    ScanningMode = 1,
    AutoExposureMode = 2,
    AutoExposurePriority = 3,
    ExposureTimeAbsolute = 4,
    ExposureTimeRelative = 5,
    ZoomAbsolute = 6,
    ZoomRelative = 7,
    PanAbsolute = 8,
    TiltAbsolute = 9,
    PanRelative = 10,
    TiltRelative = 11,
    BacklightCompensation = 12,
    Brightness = 13,
    Contrast = 14,
    Saturation = 15,
    Sharpness = 16,
    Gamma = 17,
    WhiteBalanceTemperature = 18,
    Hue = 19,
    PowerlineFrequency = 20,
    WhiteBalanceComponent = 21,
    Gain = 22,
    DigitalMultiplier = 23,
    DigitalMultiplierLimit = 24,
    AnalogVideoStandard = 25,
    AnalogVideoLockStatus = 26,
    NoiseReduction2D = 27,
    NoiseReduction3D = 28,
    ExposureCompensationMode = 29,
    ExposureCompensation = 30,
    DynamicRangeCompression = 31,
    Style = 32,
    BlueGainTuning = 33,
    RedGainTuning = 34,
    Backlight = 35,
    HorizontalFlip = 36,
    VerticalFlip = 37,
    AudioEnable = 38,
    IntelligentFraming = 39,
    IntelligentFramingFramingSize = 40,
    IntelligentFramingMaximumZoom = 41,
    IntelligentFramingMovement = 42,
    IntelligentFramingSpeed = 43,
    ZoomFactor = 44,
    ResetAllSettings = 45,
);

/// The class-specific requests of the USB Video Class.
RUVO_ENUM(uvc_request_codes_e, std::uint8_t,
    UVC_SET_CUR = 0x01,
    UVC_GET_CUR = 0x81,
    UVC_GET_MIN = 0x82,
    UVC_GET_MAX = 0x83,
    UVC_GET_RES = 0x84,
    UVC_GET_LEN = 0x85,
    UVC_GET_INFO = 0x86,
    UVC_GET_DEF = 0x87,
);
// clang-format on

}  // namespace norv::ruvo
