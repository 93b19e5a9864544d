#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/sim/windows/file.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// 9600 baud, eight data bits, no parity, one stop bit.
DCB fresh_line();

/// A serial port with a loopback plug: what is written comes back in as many data bits as the line has. It is
/// opened by one handle at a time. Change its fields only while that handle makes no request.
struct SerialPort {
    /// What the port was last set to; `SetCommState` refuses what a port cannot be set to.
    DCB line = fresh_line();

    /// A read ends by these as `COMMTIMEOUTS` documents: when its buffer is full, when its total time has passed or
    /// when the line has been silent for the interval after a byte. All zero, a read waits until its buffer is full.
    COMMTIMEOUTS timeouts{};

    /// Received and not yet read.
    Bytes looped_back;
};

Driver serial_driver(std::shared_ptr<SerialPort> port);

/// The functions that configure a port. Calls about other ports pass through.
std::vector<Hook> serial_hooks();

}  // namespace sim
