#pragma once

#include <cstdint>
#include <string>

#include "devicelib/windows/p_device_io.h"

namespace norv::ruvo {

/// A serial port at 115200 baud, 8 data bits, no parity and one stop bit. A read ends when the line falls silent.
class ComIO final : public PDeviceIO {
public:
    /// Throws `ruvo_exception`; with `DeviceIsInaccessible` when the port opens but cannot be configured.
    ComIO(const std::wstring& path, uint32_t input_length);

    size_t get_input_report_length() const override { return input_length_; }

private:
    const uint32_t input_length_;
};

}  // namespace norv::ruvo
