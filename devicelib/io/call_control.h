#pragma once

#include <chrono>
#include <cstdint>

#include "devicelib/base/result.h"

namespace norv::ruvo {

/// A headset's call-control channel: one byte of indications out, one byte of buttons in.
///
/// One thread may block in `receive_input` while others send and cancel. A timeout of zero waits
/// without limit. Failures are those of the HID channel: `IoTimedOut`, `IoAborted`, `DeviceRemoved`...
class CallControl {
public:
    /// The bits of the input byte. A button's bit is set while it is held down.
    enum class Input : uint8_t {
        HookSwitch = 0x01,  ///< Set means off-hook.
        Flash = 0x02,
        Redial = 0x04,
        Mute = 0x08,
        Drop = 0x10,
    };

    virtual ~CallControl() = default;

    virtual result_e send_output(const uint8_t& output_bits, const std::chrono::milliseconds& timeout) = 0;

    /// Waits for the next input byte; `input_bits` is written only on success.
    virtual result_e receive_input(uint8_t& input_bits, const std::chrono::milliseconds& timeout) = 0;

    /// Ends the pending transfers, and all later ones, with `IoAborted`.
    virtual result_e cancel_io() = 0;
};

}  // namespace norv::ruvo
