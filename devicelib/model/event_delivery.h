#pragma once

#include <memory>

#include "devicelib/model/device.h"
#include "devicelib/model/device_listener.h"
#include "devicelib/model/enumerator_event.h"

namespace norv::ruvo {

/// Calls the listener's operation for the event. What the listener throws is logged and goes no further.
void deliver_event(const enumerator_event_t& event, const std::shared_ptr<Device>& device, DeviceListener& listener);

}  // namespace norv::ruvo
