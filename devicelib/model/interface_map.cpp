#include "devicelib/model/interface_map.h"

#include <algorithm>
#include <utility>

#include "devicelib/base/log.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {
namespace {

constexpr usage_t switchable_hub_usage{0xFF00, 1};

template <class Face>
const Face* as(const os_interface_t& os_interface) {
    return dynamic_cast<const Face*>(&os_interface);
}

bool has_only_usage(const os_interface_t& os_interface, const usage_t& usage) {
    const auto* hid = as<hid_interface_t>(os_interface);
    return hid != nullptr && hid->get_usages() == std::list{usage};
}

}  // namespace

bool InterfaceMap::entry_t::has_monitored_interface() const {
    return std::ranges::any_of(interfaces, [](const auto& member) { return member->is_monitored(); });
}

os_interface_t* InterfaceMap::entry_t::find_interface(const std::wstring& id) const {
    const auto found =
        std::ranges::find_if(interfaces, [&id](const auto& member) { return member->get_device_instance_id() == id; });
    return found != interfaces.end() ? found->get() : nullptr;
}

const hardware_id_t& InterfaceMap::insertion_t::identify(os_interface_t& os_interface) {
    if (!new_id) {
        new_id = os_interface.query_hardware_id();
    }
    return *new_id;
}

void InterfaceMap::set_hardware_id_filter(hardware_id_filter_t filter) {
    const std::lock_guard lock(mutex_);
    filter_ = std::move(filter);
}

void InterfaceMap::interface_added(std::unique_ptr<os_interface_t> os_interface) {
    const insertion_t insertion = insert_into_interface_map(std::move(os_interface));
    if (!insertion.device) {
        return;
    }
    if (insertion.status == insertion_t::status_e::DeviceReturned) {
        insertion.device->device_returned(*insertion.new_id);
    }
    notify_device_about_new_audio_interfaces(*insertion.device, insertion.interface_ids);
    if (insertion.status == insertion_t::status_e::NewDevice) {
        insertion.device->init(CDevice::sync_mode_e::Asynchronous);
    }
}

InterfaceMap::insertion_t InterfaceMap::insert_into_interface_map(std::unique_ptr<os_interface_t> os_interface) {
    const std::lock_guard lock(mutex_);
    insertion_t insertion;

    // Interface enumerators subscribe before they scan, so an interface may be reported twice, but it is removed once.
    const std::wstring id = os_interface->get_device_instance_id();
    if (holds_interface(id)) {
        log_debug(L"InterfaceMap::insert_into_interface_map: Interface '{}' is already known",
                  os_interface->get_path());
        return insertion;
    }

    entry_t& entry = choose_entry(*os_interface, insertion);
    const bool monitored = os_interface->is_monitored();
    if (monitored && (!entry.hardware_id || insertion.status == insertion_t::status_e::DeviceReturned)) {
        entry.hardware_id = insertion.identify(*os_interface);
    } else if (const auto* hid = as<hid_interface_t>(*os_interface); monitored && hid != nullptr) {
        entry.hardware_id->usages.splice(entry.hardware_id->usages.end(), hid->get_usages());
    }

    if (monitored && !entry.device && (!filter_ || filter_(*entry.hardware_id))) {
        create_device(entry, *os_interface, insertion);
    } else {
        log_debug(L"InterfaceMap::insert_into_interface_map: Interface '{}' added to existing entry",
                  os_interface->get_path());
    }
    insertion.device = entry.device;
    insertion.interface_ids.push_back(id);
    entry.interfaces.push_back(std::move(os_interface));
    return insertion;
}

InterfaceMap::entry_t& InterfaceMap::choose_entry(os_interface_t& os_interface, insertion_t& insertion) {
    if (entry_t* entry = find_returning_device(os_interface, insertion)) {
        if (!os_interface.is_monitored()) {
            log_debug(L"InterfaceMap::insert_into_interface_map: Returning device '{}' is not ready yet",
                      entry->device->get_product_name());
        } else if (entry->has_monitored_interface()) {
            log_debug(
                L"InterfaceMap::insert_into_interface_map: Received a monitored interface for device '{}' about to "
                L"be rebooted",
                entry->device->get_product_name());
        } else {
            insertion.status = insertion_t::status_e::DeviceReturned;
        }
        return *entry;
    }
    entry_t* entry = find_same_device(os_interface, insertion);
    return entry != nullptr ? *entry : entries_.emplace_back();
}

InterfaceMap::entry_t* InterfaceMap::find_returning_device(os_interface_t& os_interface, insertion_t& insertion) {
    for (entry_t& entry : entries_) {
        if (!entry.device || !entry.device->reboot_requested()) {
            continue;
        }
        if (entry.device->get_connection_type() == device_connection_e::BluetoothViaDongle) {
            log_information(
                L"InterfaceMap::find_returning_device: ignoring serial match for dongle-connected device '{}', "
                L"USB instance returned while waiting for dongle connection",
                entry.device->get_product_name());
            continue;
        }
        CDevice::returned_device_status_t verdict;
        entry.device->detect_returned_device(insertion.identify(os_interface), verdict);
        if (verdict.status == CDevice::returned_device_status_t::status_e::SameDevice) {
            return &entry;
        }
    }
    return nullptr;
}

InterfaceMap::entry_t* InterfaceMap::find_same_device(os_interface_t& os_interface, insertion_t& insertion) {
    const auto is_sibling = [&os_interface](const auto& member) { return member->is_same_device(os_interface); };
    // A switchable hub is a device of its own although it shares a device node with others.
    const auto stays_apart = [&](const entry_t& entry) {
        return (entry.hardware_id && entry.hardware_id->vendor_id == ykush_vendor_id) ||
               (has_only_usage(os_interface, switchable_hub_usage) &&
                insertion.identify(os_interface).vendor_id == ykush_vendor_id);
    };
    for (entry_t& entry : entries_) {
        if (std::ranges::any_of(entry.interfaces, is_sibling) && !stays_apart(entry)) {
            return &entry;
        }
    }
    return nullptr;
}

void InterfaceMap::create_device(entry_t& entry, const os_interface_t& os_interface, insertion_t& insertion) {
    const bool bluetooth = as<bt_interface_t>(os_interface) != nullptr;
    entry.device = factory_.create_device(*entry.hardware_id,
                                          bluetooth ? device_connection_e::BluetoothClassic : device_connection_e::USB);
    entry.device->revalidate_serial();
    for (const auto& earlier : entry.interfaces) {
        insertion.interface_ids.push_back(earlier->get_device_instance_id());
    }
    log_information(
        L"InterfaceMap::insert_into_interface_map: Creating new device for interface '{}', product name: '{}'",
        os_interface.get_path(), entry.device->get_product_name());
    insertion.status = insertion_t::status_e::NewDevice;
}

void InterfaceMap::notify_device_about_new_audio_interfaces(CDevice& device, const std::vector<std::wstring>& ids) {
    std::unique_lock lock(mutex_);
    const auto entry = find_entry(&device);
    if (entry == entries_.end()) {
        log_critical(L"InterfaceMap::notify_device_about_new_audio_interfaces: Device '{}' not found in interface map",
                     device.get_product_name());
        return;
    }
    std::vector<std::wstring> endpoint_ids;
    for (const std::wstring& id : ids) {
        const os_interface_t* os_interface = entry->find_interface(id);
        if (const auto* endpoint = dynamic_cast<const audio_endpoint_interface_t*>(os_interface)) {
            log_debug(
                L"InterfaceMap::notify_device_about_new_audio_interfaces: Notifying device '{}' about new interface "
                L"'{}'",
                device.get_product_name(), os_interface->get_path());
            endpoint_ids.push_back(endpoint->get_endpoint_id());
        }
    }
    lock.unlock();

    for (const std::wstring& endpoint_id : endpoint_ids) {
        device.on_adding_audio_endpoint(endpoint_id);
    }
}

void InterfaceMap::interface_removed(const std::wstring& id) {
    {
        const std::lock_guard lock(mutex_);
        if (!holds_interface(id)) {
            return;
        }
    }
    remove_interfaces_if([&id](const os_interface_t& member) { return member.get_device_instance_id() == id; });
}

void InterfaceMap::enumerator_removed(const std::wstring& name) {
    remove_interfaces_if([&name](const os_interface_t& member) {
        const auto* origin = as<enumerator_interface_t>(member);
        return origin != nullptr && origin->get_enumerator_name() == name;
    });
}

void InterfaceMap::remove_interfaces_if(const std::function<bool(const os_interface_t&)>& is_gone) {
    std::vector<std::pair<std::shared_ptr<CDevice>, std::wstring>> lost_endpoints;
    std::unique_lock lock(mutex_);
    for (entry_t& entry : entries_) {
        entry.interfaces.remove_if([&](const auto& member) {
            if (!is_gone(*member)) {
                return false;
            }
            if (const auto* endpoint = as<audio_endpoint_interface_t>(*member); endpoint != nullptr && entry.device) {
                lost_endpoints.emplace_back(entry.device, endpoint->get_endpoint_id());
            }
            return true;
        });
    }
    const auto vanished = take_vanished_devices();
    lock.unlock();

    for (const auto& [device, endpoint_id] : lost_endpoints) {
        device->on_removing_audio_endpoint(endpoint_id);
    }
    // Not `suspend`: a reboot requested since the sweep would leave a paused thread that nobody can reach any more.
    for (const auto& device : vanished) {
        device->remove();
    }
}

std::vector<std::shared_ptr<CDevice>> InterfaceMap::take_vanished_devices() {
    std::vector<std::shared_ptr<CDevice>> vanished;
    for (entry_t& entry : entries_) {
        if (entry.has_monitored_interface() ||
            (entry.device && (entry.device->is_nested() || entry.device->reboot_requested()))) {
            continue;
        }
        if (entry.device) {
            vanished.push_back(std::exchange(entry.device, nullptr));
        }
        // Audio endpoints may keep the entry alive until the next plugging, which has to be identified afresh.
        entry.hardware_id.reset();
    }
    entries_.remove_if([](const entry_t& entry) { return !entry.device && entry.interfaces.empty(); });
    return vanished;
}

bool InterfaceMap::holds_interface(const std::wstring& id) const {
    return std::ranges::any_of(entries_, [&id](const entry_t& entry) { return entry.find_interface(id) != nullptr; });
}

std::list<InterfaceMap::entry_t>::iterator InterfaceMap::find_entry(const CDevice* device) {
    return std::ranges::find_if(
        entries_, [device](const entry_t& entry) { return entry.device && entry.device.get() == device; });
}

void InterfaceMap::for_each_interface(const CDevice* device, const interface_visitor_t& visitor) {
    const std::lock_guard lock(mutex_);
    if (const auto entry = find_entry(device); entry != entries_.end()) {
        for (const auto& member : entry->interfaces) {
            visitor(*member);
        }
    }
}

std::vector<std::shared_ptr<CDevice>> InterfaceMap::get_devices() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<CDevice>> devices;
    for (const entry_t& entry : entries_) {
        if (entry.device) {
            devices.push_back(entry.device);
        }
    }
    return devices;
}

void InterfaceMap::add_nested_device(const std::shared_ptr<CDevice>& device) {
    std::unique_lock lock(mutex_);
    if (find_entry(device.get()) != entries_.end()) {
        log_critical(L"InterfaceMap::add_nested_device: Nested device '{}' already found in interface map",
                     device->get_product_name());
        return;
    }
    entries_.emplace_back().device = device;
    log_debug(L"InterfaceMap::add_nested_device: Nested device '{}' added to interface map",
              device->get_product_name());
    lock.unlock();

    device->init(CDevice::sync_mode_e::Synchronous);
}

void InterfaceMap::remove_device(const std::shared_ptr<CDevice>& device) {
    std::unique_lock lock(mutex_);
    const auto entry = find_entry(device.get());
    if (entry == entries_.end()) {
        return;
    }
    if (entry->has_monitored_interface()) {
        log_critical(L"InterfaceMap::remove_device: orphaned device '{}' still has monitored interfaces",
                     device->get_product_name());
    } else {
        entry->hardware_id.reset();  // For the same reason as in `take_vanished_devices`.
    }
    if (device->reboot_requested()) {
        log_critical(L"InterfaceMap::remove_device: device '{}' is being removed while reboot is requested",
                     device->get_product_name());
    }
    entry->device = nullptr;
    if (entry->interfaces.empty()) {
        entries_.erase(entry);
    }
    lock.unlock();

    device->shutdown();
}

void InterfaceMap::stop_nested_enumeration() {
    const auto devices = get_devices();
    // All of them first: the thread of one device may be starting, or waiting for, a device nested in it.
    for (const auto& device : devices) {
        device->cancel_waits();
    }
    for (const auto& device : devices) {
        device->get_nested_enumerator().terminate();
    }
}

void InterfaceMap::shutdown_devices() {
    for (const auto& device : get_devices()) {
        device->shutdown();
    }
}

}  // namespace norv::ruvo
