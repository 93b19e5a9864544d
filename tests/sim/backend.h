#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/sim/usb_device.h"

namespace sim {

/// Shows the desk's devices to the library: `windows/` behind the Windows API, `native/` behind the
/// library's own interfaces. The desk makes one call at a time.
class Backend {
public:
    /// Defined by the back end of this build.
    static std::unique_ptr<Backend> create();

    /// The desk has removed every device before.
    virtual ~Backend() = default;

    /// The device can already be opened; make its interfaces appear.
    virtual void add(const std::shared_ptr<UsbDevice>& device) = 0;

    /// The device's handles are already dead; make its interfaces vanish.
    virtual void remove(const std::shared_ptr<UsbDevice>& device) = 0;

    /// Broken rules and leaks, apart from the devices' own violations and open `HidHandle`s.
    virtual std::vector<std::string> problems() const = 0;
};

}  // namespace sim
