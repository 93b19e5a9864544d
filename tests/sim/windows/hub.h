#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tests/sim/usb_device.h"
#include "tests/sim/windows/calls.h"
#include "tests/sim/windows/file.h"

namespace sim {

// The indexes of every simulated device's string descriptors.
inline constexpr uint8_t kManufacturerString = 1;
inline constexpr uint8_t kProductString = 2;
inline constexpr uint8_t kSerialString = 3;

/// Cut to what a descriptor can hold; nothing when the device has no such string.
std::optional<std::wstring> usb_string(const Description& description, uint32_t index);

/// The driver of a USB hub, which tells what is plugged into its ports. Thread-safe.
class Hub {
public:
    /// Changes the reply to a request for string `index`, whose descriptor starts at `kDescriptorOffset`.
    using Tamper = std::function<void(uint8_t index, Reply& reply)>;
    static constexpr size_t kDescriptorOffset = 12;

    explicit Hub(Calls& calls) : calls_(calls) {}

    /// Takes the lowest free port and answers with its number.
    uint32_t attach(Description description);
    void detach(uint32_t port);

    void tamper(Tamper tamper);

    Reply control(DWORD code, const Bytes& in, const Bytes& out);

private:
    Reply string_descriptor(const Description& device, const Bytes& in, size_t capacity);
    Reply violate(const char* rule);

    Calls& calls_;
    std::mutex mutex_;
    std::map<uint32_t, Description> ports_;
    Tamper tamper_;
};

}  // namespace sim
