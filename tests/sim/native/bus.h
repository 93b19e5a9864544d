#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/usb_device.h"

namespace sim::native {

/// One HID collection or audio endpoint of a plugged device.
struct Node {
    enum class Kind { Hid, Audio };

    Kind kind;
    std::wstring id;  ///< The same each time the device is plugged, as on Windows.
    std::shared_ptr<UsbDevice> device;
    size_t index;            ///< Among the device's collections, or its endpoints.
    Collection collection;   ///< Hid only.
    AudioEndpoint endpoint;  ///< Audio only.
};

/// What the operating system knows in a native build: the interfaces that are present. Thread-safe.
class Bus {
public:
    /// Called under the bus's lock, so never after `unsubscribe` has returned.
    using Subscriber = std::function<void(const Node& node, bool present)>;

    /// The process's one bus; it is empty while there is no desk.
    static Bus& instance();

    void add(const std::shared_ptr<UsbDevice>& device);
    void remove(const std::shared_ptr<UsbDevice>& device);
    std::vector<Node> nodes() const;

    void subscribe(const void* owner, Subscriber subscriber);
    void unsubscribe(const void* owner);
    size_t subscriber_count() const;

private:
    void add_node(Node node);
    void publish(const Node& node, bool present) const;

    mutable std::mutex mutex_;
    std::vector<Node> nodes_;
    std::map<const void*, Subscriber> subscribers_;
};

}  // namespace sim::native
