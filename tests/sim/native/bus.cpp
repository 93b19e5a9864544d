/*
 * Keeps the list of interfaces that plugged devices offer and tells subscribers as they come and
 * go. Adding a device turns each of its collections and endpoints into a node that is stored and
 * then published; removing it publishes each node as gone before erasing them. One mutex guards
 * nodes and subscribers and is held through the callbacks, so a subscriber must not call back into
 * the bus.
 */
#include "tests/sim/native/bus.h"

#include <cstdint>

#include "tests/sim/backend.h"

namespace sim {
namespace native {
namespace {

// The device's address tells living devices apart and keeps the id the same for as long as the
// object exists. The second collection gets an id that ends in `&col1`.
std::wstring make_id(const UsbDevice& device, const wchar_t* kind, size_t index) {
    return L"sim#" + std::to_wstring(reinterpret_cast<uintptr_t>(&device)) + L'&' + kind + std::to_wstring(index);
}

class NativeBackend final : public Backend {
public:
    void add(const std::shared_ptr<UsbDevice>& device) override { Bus::instance().add(device); }
    void remove(const std::shared_ptr<UsbDevice>& device) override { Bus::instance().remove(device); }

    std::vector<std::string> problems() const override {
        // One copy of the message per subscriber, so the list is empty when nobody is subscribed.
        return std::vector<std::string>(Bus::instance().subscriber_count(),
                                        "an interface enumerator is still tracking");
    }
};

}  // namespace

Bus& Bus::instance() {
    // Never destroyed: a host may exit while the library's threads run.
    static Bus* const bus = new Bus;
    return *bus;
}

void Bus::add(const std::shared_ptr<UsbDevice>& device) {
    // Read before the bus's lock is taken, so the device's lock is not taken inside it.
    const Description description = device->description();
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < description.collections.size(); ++i) {
        add_node({Node::Kind::Hid, make_id(*device, L"col", i), device, i, description.collections[i], {}});
    }
    for (size_t i = 0; i < description.endpoints.size(); ++i) {
        add_node({Node::Kind::Audio, make_id(*device, L"endpoint", i), device, i, {}, description.endpoints[i]});
    }
}

void Bus::remove(const std::shared_ptr<UsbDevice>& device) {
    const std::lock_guard lock(mutex_);
    for (const Node& node : nodes_) {
        if (node.device == device) {
            publish(node, false);
        }
    }
    std::erase_if(nodes_, [&](const Node& node) { return node.device == device; });
}

std::vector<Node> Bus::nodes() const {
    const std::lock_guard lock(mutex_);
    return nodes_;
}

void Bus::subscribe(const void* owner, Subscriber subscriber) {
    const std::lock_guard lock(mutex_);
    subscribers_[owner] = std::move(subscriber);
}

void Bus::unsubscribe(const void* owner) {
    const std::lock_guard lock(mutex_);
    subscribers_.erase(owner);
}

size_t Bus::subscriber_count() const {
    const std::lock_guard lock(mutex_);
    return subscribers_.size();
}

void Bus::add_node(Node node) {
    publish(nodes_.emplace_back(std::move(node)), true);
}

void Bus::publish(const Node& node, bool present) const {
    for (const auto& [owner, subscriber] : subscribers_) {
        subscriber(node, present);
    }
}

}  // namespace native

std::unique_ptr<Backend> Backend::create() {
    return std::make_unique<native::NativeBackend>();
}

}  // namespace sim
