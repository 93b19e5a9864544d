// `DeviceEnumerator::create` of a native build. As on Windows, HID collections and audio endpoints come from two
// threads.

#include <utility>

#include "devicelib/io/common_interface_enumerator.h"
#include "devicelib/model/make_device_enumerator.h"
#include "tests/sim/channel/channel.h"
#include "tests/sim/native/bus.h"

namespace sim::native {
namespace {

using namespace norv::ruvo;

// One bus node as the library sees it. It holds its own copy of the node, and with it a share of
// the device, so it stays usable after the bus has dropped the node.
class Interface : public os_interface_t {
public:
    explicit Interface(Node node) : node_(std::move(node)) {}

    // Refreshes the cached id while the device is plugged. After that the last values stay, so a
    // removed interface can still be told by the id it had; without an earlier query the id is a
    // default one.
    const hardware_id_t& query_hardware_id() override {
        if (node_.device->is_plugged()) {
            const Description description = node_.device->description();
            id_ = hardware_id_t(description.vendor_id, description.product_id, description.release);
            id_.usages = usages();
            id_.vendor_name = description.manufacturer;
            id_.product_name = description.product;
            id_.serial_number = description.serial;
        }
        return id_;
    }

    const hardware_id_t& get_hardware_id() const override { return id_; }
    std::wstring get_path() const override { return node_.id; }
    std::wstring get_device_instance_id() const override { return node_.id; }
    bool is_monitored() const override { return node_.kind == Node::Kind::Hid; }

    // Compares the device objects, so the collections and endpoints of one device all match each
    // other, while two devices with equal descriptions do not.
    bool is_same_device(const os_interface_t& other) const override {
        const auto* simulated = dynamic_cast<const Interface*>(&other);
        return simulated != nullptr && simulated->node_.device == node_.device;
    }

protected:
    std::list<usage_t> usages() const {
        if (node_.kind != Node::Kind::Hid) {
            return {};
        }
        return {{node_.collection.usage_page, node_.collection.usage}};
    }

    // `index` counts collections for a HID node but endpoints for an audio node, so this makes
    // sense for HID interfaces alone.
    std::unique_ptr<Channel> open() const { return std::make_unique<Channel>(*node_.device, node_.index); }

private:
    const Node node_;
    hardware_id_t id_;
};

class HidInterface final : public Interface, public hid_interface_t, public raw_interface_t {
public:
    using Interface::Interface;

    std::list<usage_t> get_usages() const override { return usages(); }
    std::unique_ptr<HIDDeviceIO> create_hid_io() override { return open(); }
    std::unique_ptr<RawDeviceIO> create_raw_io() override { return open(); }
};

class EndpointInterface final : public Interface, public audio_endpoint_interface_t {
public:
    using Interface::Interface;

    std::wstring get_endpoint_id() const override { return get_path(); }
};

// Reports the nodes of one kind; the other kind's events reach it too and are dropped in `report`.
class InterfaceEnumerator final : public CommonInterfaceEnumerator {
public:
    InterfaceEnumerator(const std::wstring& name, Node::Kind kind) : CommonInterfaceEnumerator(name), kind_(kind) {}
    // Stops while this class is still whole: in the base's destructor a virtual call would no
    // longer reach the overrides here.
    ~InterfaceEnumerator() override { stop(); }

private:
    // Subscribing comes first, as on Windows, so an interface that arrives just now is reported twice.
    void start_enum() override {
        // The callback runs under the bus's lock, so it leaves the reporting to `post`. The node
        // is captured by value because the reference points into the bus's vector, which may have
        // changed by the time the task runs.
        Bus::instance().subscribe(
            this, [this](const Node& node, bool present) { post([this, node, present] { report(node, present); }); });
        enumerate_interfaces();
    }

    void stop_enum() override { Bus::instance().unsubscribe(this); }

    void enumerate_interfaces() override {
        // Walks a copy of the list, so the bus's lock is free while the library is notified.
        for (const Node& node : Bus::instance().nodes()) {
            report(node, true);
        }
    }

    void report(const Node& node, bool present) {
        if (node.kind != kind_) {
            return;
        }
        if (!present) {
            // A removal needs just the id, which matches because it was made once, when the node
            // was added to the bus.
            notify_interface_removed(node.id);
        } else if (kind_ == Node::Kind::Hid) {
            notify_interface_added(std::make_unique<HidInterface>(node));
        } else {
            notify_interface_added(std::make_unique<EndpointInterface>(node));
        }
    }

    const Node::Kind kind_;
};

}  // namespace
}  // namespace sim::native

namespace norv::ruvo {

std::shared_ptr<DeviceEnumerator> DeviceEnumerator::create(const configuration_t& configuration) {
    using sim::native::InterfaceEnumerator;
    using Kind = sim::native::Node::Kind;

    std::vector<std::unique_ptr<OSInterfaceEnumerator>> enumerators;
    // The audio enumerator is left out when the configuration disables endpoints; the HID one is
    // created in either case.
    if (configuration.disable_audio_endpoints == 0) {
        enumerators.push_back(std::make_unique<InterfaceEnumerator>(L"sim_audio", Kind::Audio));
    }
    enumerators.push_back(std::make_unique<InterfaceEnumerator>(L"sim_hid", Kind::Hid));
    return make_device_enumerator(configuration, std::move(enumerators));
}

}  // namespace norv::ruvo
