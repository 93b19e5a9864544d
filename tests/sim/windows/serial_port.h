#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/sim/windows/file.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// A serial port with a loopback plug. It is used by one thread at a time, so a read of an empty line stays pending
/// until it is cancelled.
struct SerialPort {
    DCB line{};
    COMMTIMEOUTS timeouts{};
    Bytes looped_back;
};

Driver serial_driver(std::shared_ptr<SerialPort> port);

/// The functions that configure a port. Calls about other ports pass through.
std::vector<Hook> serial_hooks();

}  // namespace sim
