#include "tests/sim/windows/machine.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <stdexcept>

#include "tests/sim/windows/configuration_api.h"
#include "tests/sim/windows/hid_api.h"
#include "tests/sim/windows/serial_port.h"

namespace sim {
namespace {

std::atomic<Machine*> current = nullptr;

std::vector<Hook> all_hooks() {
    std::vector<Hook> hooks;
    for (const auto& group : {configuration_hooks(), Notifications::hooks(), file_hooks(), hid_hooks(), serial_hooks(),
                              CoreAudio::hooks()}) {
        hooks.insert(hooks.end(), group.begin(), group.end());
    }
    return hooks;
}

std::wstring id_text(const Description& description) {
    return L"VID_" + hex(description.vendor_id, 4) + L"&PID_" + hex(description.product_id, 4);
}

bool is_usable_in_instance_id(const std::wstring& serial) {
    return !serial.empty() && serial.size() <= 64 &&
           std::ranges::all_of(serial, [](wchar_t character) { return character < 0x80 && std::iswalnum(character); });
}

GUID container_of(const std::wstring& instance_id) {
    return {static_cast<uint32_t>(std::hash<std::wstring>()(instance_id)), 0, 0x5000, {0x80}};
}

}  // namespace

std::unique_ptr<Backend> Backend::create() {
    return std::make_unique<Machine>();
}

Machine& machine() {
    Machine* const machine = current;
    if (machine == nullptr) {
        throw std::logic_error("there is no desk");
    }
    return *machine;
}

Machine::Machine()
    : tree(std::bind_front(&Notifications::announce, &notifications)),
      root_(tree.add_node({0, L"ACPI\\PNP0A08\\0", L"System"})),
      hub_node_(tree.add_node({root_, L"USB\\ROOT_HUB30\\4&1&0", L"USB"})),
      redirection_(all_hooks()) {
    tree.add_interface(hub_node_, kHubClass, control_driver(std::bind_front(&Hub::control, &hub)));
    forget_request_events();
    current = this;

    redirect(GetModuleHandleW(nullptr));
    if (const HMODULE library = GetModuleHandleW(L"velk_callcontrol.dll")) {
        redirect(library);
    }
}

Machine::~Machine() {
    current = nullptr;
}

void Machine::become_windows7() {
    for (const char* function : {"CM_Register_Notification", "CM_Unregister_Notification", "GetOverlappedResultEx"}) {
        hide(function);
    }
}

DEVINST Machine::node_of(const UsbDevice& device) const {
    const std::lock_guard lock(mutex_);
    return plugged_.at(&device).node;
}

void Machine::add(const std::shared_ptr<UsbDevice>& device) {
    const Description description = device->description();
    const bool composite = description.collections.empty() || !description.endpoints.empty();
    const uint32_t port = hub.attach(description);
    const DEVINST node = add_device_node(description, port, composite);
    {
        const std::lock_guard lock(mutex_);
        plugged_[device.get()] = {port, node};
    }
    if (!description.collections.empty()) {
        add_collections(device, composite ? add_function_node(*device, L"HIDClass") : node);
    }
    if (!description.endpoints.empty()) {
        add_endpoints(*device);
    }
}

void Machine::remove(const std::shared_ptr<UsbDevice>& device) {
    std::unique_lock lock(mutex_);
    const Plugged plugged = plugged_.extract(device.get()).mapped();
    lock.unlock();

    hub.detach(plugged.port);
    tree.remove_node(plugged.node);
    unplug_files();
    if (!plugged.audio_adapter.empty()) {
        audio.remove_adapter(plugged.audio_adapter);
    }
}

DEVINST Machine::add_device_node(const Description& description, uint32_t port, bool composite) {
    // Windows knows a device by its serial number or, when that will not do, by its port.
    const std::wstring prefix = L"USB\\" + id_text(description) + L'\\';
    std::wstring instance_id = prefix + description.serial;
    if (!is_usable_in_instance_id(description.serial) || tree.locate(instance_id) != 0) {
        instance_id = prefix + L"5&1&0&" + std::to_wstring(port);
    }
    return tree.add_node({hub_node_, instance_id, composite ? L"USB" : L"HIDClass", container_of(instance_id), port});
}

DEVINST Machine::add_function_node(const UsbDevice& device, const std::wstring& device_class) {
    const std::lock_guard lock(mutex_);
    Plugged& plugged = plugged_.at(&device);
    const Node parent = *tree.node(plugged.node);
    if (parent.device_class != L"USB") {
        throw std::logic_error("only a composite device has functions");
    }
    const uint32_t number = plugged.functions++;
    const std::wstring instance_id = L"USB\\" + id_text(device.description()) + L"&MI_" + hex(number, 2) + L"\\6&" +
                                     hex(plugged.node, 8) + L"&0&" + hex(number, 4);
    return tree.add_node({plugged.node, instance_id, device_class, parent.container, number});
}

void Machine::add_collections(const std::shared_ptr<UsbDevice>& device, DEVINST parent) {
    const Description description = device->description();
    for (uint32_t index = 0; index < description.collections.size(); ++index) {
        const std::wstring instance_id = L"HID\\" + id_text(description) + L"&Col" + hex(index + 1, 2) + L"\\7&" +
                                         hex(parent, 8) + L"&0&" + hex(index, 4);
        const DEVINST node = tree.add_node({parent, instance_id, L"HIDClass", tree.node(parent)->container});
        tree.add_interface(node, kHidClass, hid_driver(device, index));
    }
}

void Machine::add_endpoints(const UsbDevice& device) {
    const std::wstring adapter = tree.node(add_function_node(device, L"MEDIA"))->instance_id;
    {
        const std::lock_guard lock(mutex_);
        plugged_.at(&device).audio_adapter = adapter;
    }
    for (const AudioEndpoint& endpoint : device.description().endpoints) {
        audio.add({endpoint.flow, endpoint.friendly_name, adapter});
    }
}

std::wstring Machine::add_function(const UsbDevice& device, const std::wstring& device_class,
                                   const GUID& interface_class, Driver driver) {
    return tree.add_interface(add_function_node(device, device_class), interface_class, std::move(driver));
}

void Machine::pair_over_bluetooth(const std::shared_ptr<UsbDevice>& device) {
    const std::wstring name = L"\\" + id_text(device->description()) + L'\\' + hex(node_of(*device), 8);
    const GUID container = container_of(name);
    const DEVINST remote = tree.add_node({root_, L"BTHLE" + name, L"Bluetooth", container});
    add_collections(device, tree.add_node({remote, L"BTHLEDEVICE" + name, L"HIDClass", container}));
}

std::wstring Machine::add_built_in_speakers() {
    const std::wstring adapter = L"HDAUDIO\\FUNC_01\\4&1&0&0001";
    tree.add_node({root_, adapter, L"MEDIA"});
    return audio.add({Flow::Render, L"Speakers (Built-in Audio)", adapter});
}

std::vector<std::string> Machine::problems() const {
    std::vector<std::string> problems = calls.violations();
    const auto report_left = [&](size_t count, const char* what) {
        if (count != 0) {
            problems.push_back(std::to_string(count) + ' ' + what);
        }
    };
    report_left(files.size(), "device file(s) left open");
    report_left(open_request_events(), "event(s) of overlapped requests left open");
    report_left(preparsed_data.size(), "block(s) of preparsed data not freed");
    report_left(notifications.callback_count(), "notification callback(s) left registered");
    report_left(notifications.window_count(), "notification window(s) left registered");

    const std::vector<std::string> audio_problems = audio.problems();
    problems.insert(problems.end(), audio_problems.begin(), audio_problems.end());
    return problems;
}

}  // namespace sim
