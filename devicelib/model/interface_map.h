#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devicelib/io/os_interface_enumerator.h"
#include "devicelib/model/device_factory.h"
#include "devicelib/model/enumeration_device_interface.h"

namespace norv::ruvo {

class InterfaceList {
public:
    virtual ~InterfaceList() = default;

    /// Visits the interfaces of a device in the order of their arrival, under the map's lock.
    virtual void for_each_interface(const CDevice* device, const interface_visitor_t& visitor) = 0;
};

/// Groups operating-system interfaces by physical device, and creates and removes the device objects.
///
/// Whatever starts, stops or waits for a device is called after the map's lock has been released, because the device's
/// thread needs that lock to reach its interfaces.
class InterfaceMap final : public OsInterfaceListener, public InterfaceList {
public:
    explicit InterfaceMap(DeviceFactory& factory) : factory_(factory) {}

    /// Without a filter every device is wanted.
    void set_hardware_id_filter(hardware_id_filter_t filter);

    void interface_added(std::unique_ptr<os_interface_t> os_interface) override;
    void interface_removed(const std::wstring& id) override;
    void enumerator_removed(const std::wstring& name) override;
    void os_notification(const default_audio_device_notification_t&) override {}

    void for_each_interface(const CDevice* device, const interface_visitor_t& visitor) override;
    std::vector<std::shared_ptr<CDevice>> get_devices() const;

    /// Starts the device on the calling thread.
    void add_nested_device(const std::shared_ptr<CDevice>& device);
    void remove_device(const std::shared_ptr<CDevice>& device);

    /// Ends the thread of every device.
    void stop_nested_enumeration();
    void shutdown_devices();

private:
    struct entry_t {
        std::list<std::unique_ptr<os_interface_t>> interfaces;  ///< None for a nested device.
        std::shared_ptr<CDevice> device;                        ///< None while unwanted, and once gone.
        std::optional<hardware_id_t> hardware_id;               ///< Widened by the usages of every HID interface.

        bool has_monitored_interface() const;
        os_interface_t* find_interface(const std::wstring& id) const;
    };

    /// What is left to do about a new interface once the lock has been released.
    struct insertion_t {
        enum class status_e { NothingNew, NewDevice, DeviceReturned };

        status_e status = status_e::NothingNew;
        std::optional<hardware_id_t> new_id;  ///< Asking the device takes time, so it is asked at most once.
        std::shared_ptr<CDevice> device;
        std::vector<std::wstring> interface_ids;  ///< Those that the device has not been told about.

        const hardware_id_t& identify(os_interface_t& os_interface);
    };

    insertion_t insert_into_interface_map(std::unique_ptr<os_interface_t> os_interface);
    void notify_device_about_new_audio_interfaces(CDevice& device, const std::vector<std::wstring>& ids);
    void remove_interfaces_if(const std::function<bool(const os_interface_t&)>& is_gone);

    // These need the lock.
    entry_t& choose_entry(os_interface_t& os_interface, insertion_t& insertion);
    entry_t* find_returning_device(os_interface_t& os_interface, insertion_t& insertion);
    entry_t* find_same_device(os_interface_t& os_interface, insertion_t& insertion);
    void create_device(entry_t& entry, const os_interface_t& os_interface, insertion_t& insertion);
    std::vector<std::shared_ptr<CDevice>> take_vanished_devices();
    bool holds_interface(const std::wstring& id) const;
    std::list<entry_t>::iterator find_entry(const CDevice* device);

    DeviceFactory& factory_;
    mutable std::mutex mutex_;
    std::list<entry_t> entries_;
    hardware_id_filter_t filter_;
};

}  // namespace norv::ruvo
