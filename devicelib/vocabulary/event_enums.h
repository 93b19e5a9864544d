// What the discovery of interfaces and devices reports.
#pragma once

#include <string>

#include "devicelib/base/named_enum.h"

namespace norv::ruvo {

// clang-format off
RUVO_ENUM_AS("enumerator_event_t::event_e", enumerator_event_e, int,
    DeviceAdded = 0,
    DeviceRemoved = 1,
    DeviceStateChanged = 2,
    DeviceStatusChanged = 3,
    DeviceVeduzavionsChanged = 4,
    DeviceDetailsAvailable = 5,
    DeviceComponentsAvailable = 6,
    DeviceNotification = 7,
    StartTracking = 8,
    StopTracking = 9,
    SettingsChanged = 10,
);

/// Whether a device's component list is final.
RUVO_ENUM_AS("DeviceListener::component_status_e", component_status_e, int,
    Incomplete = 0,
    PendingNestedDevices = 1,
    Definitive = 2,
);

RUVO_ENUM_AS("DeviceListener::device_notification_e", device_notification_e, int,
    CallTransfer = 0,
    TalkWhileMuted = 1,
    MicMuteStateChanged = 2,
    SmartButtonPressed = 3,
    DeviceRebootingForSettings = 4,
    DeviceRebootingForUpdate = 5,
    DeviceRebootedForSettings = 6,
    DeviceRebootedForUpdate = 7,
);

RUVO_ENUM_AS("default_audio_device_notification_t::flow_e", audio_flow_e, int,
    Render = 0,
    Capture = 1,
);

RUVO_ENUM_AS("default_audio_device_notification_t::role_e", audio_role_e, int,
    Console = 0,
    Multimedia = 1,
    Communication = 2,
);

namespace windows {
/// The kind of an operating-system device interface.
RUVO_ENUM_AS("windows::device_iface_kind_e", device_iface_kind_e, int,
    unknown = 0,
    hid_device = 1,
    legacy_dfu_device = 2,
    com_device = 3,
    video_device = 4,
    audio_endpoint = 5,
);
}  // namespace windows
// clang-format on

/// The default audio endpoint for one role and direction has changed.
struct default_audio_device_notification_t {
    using role_e = audio_role_e;
    using flow_e = audio_flow_e;

    role_e role = role_e::Console;
    flow_e flow = flow_e::Render;
    std::wstring endpoint_id;
};

}  // namespace norv::ruvo
