#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tests/sim/usb_device.h"
#include "tests/sim/windows/file.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// The HID class driver over one collection of a device.
Driver hid_driver(std::shared_ptr<UsbDevice> device, size_t collection);

/// The `HidD_` and `HidP_` functions.
std::vector<Hook> hid_hooks();

}  // namespace sim
