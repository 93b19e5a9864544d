#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devicelib/base/action_queue.h"
#include "devicelib/model/device.h"
#include "devicelib/model/device_thread.h"
#include "devicelib/model/enumeration_device_interface.h"
#include "devicelib/model/returned_device_state.h"
#include "devicelib/vocabulary/device_details.h"
#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo {

class HIDDeviceIO;
class IDeviceIOBroker;
class IVideoSettings;
class RawDeviceIO;
class USBIO;

namespace audio {
class Device;
}

/// The start-up steps of a device kind, run in this order on the device's thread. They fail by throwing
/// `ruvo_exception`, whose code decides the state of the device.
class DeviceTasks {
public:
    virtual ~DeviceTasks() = default;

    virtual void initialize_io() = 0;
    virtual void query_details() = 0;
    virtual void query_components() = 0;
};

/// A firmware update in progress, which the removal of its device waits for.
class FirmwareUpdateOperation {
public:
    virtual ~FirmwareUpdateOperation() = default;

    /// Returns when the device may be removed.
    virtual void synchronize() = 0;
};

/// What all device kinds share. It must be owned by a `std::shared_ptr`.
///
/// The implementation is divided by topic: cdevice.cpp (life cycle and events), cdevice_tasks.cpp,
/// cdevice_identity.cpp, cdevice_audio.cpp, cdevice_channels.cpp and cdevice_reboot.cpp.
class CDevice : public Device, public DeviceTasks, public std::enable_shared_from_this<CDevice> {
public:
    enum class audio_option_e { WithAudio = 0, WithoutAudio = 1 };
    enum class sync_mode_e { Synchronous = 0, Asynchronous = 1 };
    /// What a caller of `wait_for_fwu_reboot` accepts besides a proper return.
    enum class fwu_reboot_expectation_e { RebootAndReturn = 0, MayNotReboot = 1, MayNotReturn = 2 };

    struct returned_device_status_t {
        enum class status_e { Unchecked = 0, OtherDevice = 1, SameDevice = 2 };
        status_e status = status_e::Unchecked;
    };

    CDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id, device_family_e family,
            audio_option_e audio_option, device_connection_e connection);
    /// A device that is reached through `parent`. It has no audio of its own.
    CDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, std::weak_ptr<CDevice> parent,
            const hardware_id_t& id, device_family_e family, device_connection_e connection);

    // Life cycle

    /// Announces the device, runs its start-up tasks (here, or on its own thread) and starts that thread.
    virtual void init(sync_mode_e mode);
    /// Pauses a device that expects a reboot and removes any other.
    void suspend();
    void suspend_now();
    /// Ends the device's thread and reports the removal, the first time only.
    void remove();
    virtual void shutdown();
    /// Nothing more will arrive for this device: ends every wait for an interface, an endpoint or a reboot, now and
    /// from now on, and releases the I/O. A start-up that is under way ends without announcing its results.
    void cancel_waits();
    /// Closes the I/O that the device itself holds. An override must also cancel the transfers in flight on its I/O:
    /// that is what frees the device's thread from a device that has stopped answering.
    virtual void release_io();
    void enter_maintenance();
    /// Returns the state that it found, and changes only `Maintenance`. The thread stays paused.
    device_state_e leave_maintenance();

    result_e check_state() const override { return device_state_to_result(get_state()); }
    device_state_e get_state() const override { return state_; }

    // Events and tasks

    /// Calls the listeners on this thread.
    virtual void send_event(const enumerator_event_t& event);
    /// Has the device's thread call the listeners.
    virtual void post_event(const enumerator_event_t& event);

    void initialize_io() override {}
    void query_components() override;
    virtual void run_startup_tasks();
    /// What the device's thread does after start-up; it must ask for actions until it is given `Terminate`.
    virtual void finish_pending_actions();
    void report_components();
    void report_components_now();

    virtual component_base_t make_component_info(component_type_e type) const;
    virtual component_base_t make_firmware_component_info() const;
    virtual component_info_t make_main_component_info() const;
    bool has_pending_components() const override { return false; }

    virtual NestedEnumeratorInterface& get_nested_enumerator() { return device_thread_; }
    virtual DeviceThreadInterface& get_device_thread() { return device_thread_; }
    ActionQueue& get_action_queue() { return action_queue_; }

    // Nested devices

    bool is_nested() const { return is_nested_; }
    std::shared_ptr<Device> get_parent_device() const override { return parent_.lock(); }
    result_e apply_device_filter(const hardware_id_t& id);
    void add_nested_device(std::shared_ptr<CDevice> device);
    void remove_nested_device(std::shared_ptr<CDevice> device);

    // Identity

    device_connection_e get_connection_type() const override { return connection_; }
    device_family_e get_device_family() const override { return family_; }
    std::uint16_t get_vendor_id() const override { return get_usb_id().vendor_id; }
    std::uint16_t get_product_id() const override { return get_usb_id().product_id; }
    std::uint16_t get_bcd_device() const override { return get_usb_id().bcd_device; }
    usb_id_t get_usb_id() const override { return details_.get_usb_id(); }
    bdaddr_t get_bluetooth_address() const override { return details_.get_bluetooth_address(); }
    dect_address_t get_dect_address() const override { return details_.get_dect_address(); }
    std::list<usage_t> get_hid_usages() const override;
    std::wstring get_vendor_name() const override { return details_.get_hardware_id().vendor_name; }
    std::wstring get_product_name() const override { return details_.get_hardware_id().product_name; }
    std::wstring get_serial_number() const override { return details_.get_usb_serial(); }
    std::wstring get_instance_id() const override;
    std::list<hardware_id_t> get_hardware_ids() const override { return {details_.get_hardware_id()}; }
    device_role_e get_role() const override;
    bool is_usb_connected() const override { return get_connection_type() == device_connection_e::USB; }
    bool is_not_usb_connected() const override { return !is_usb_connected(); }
    bool is_bluetooth_connected() const override;
    bool has_telephony_headset_usage() const override;

    /// The family and a number that no other device object of the process has, such as "Kel_3".
    const std::wstring& get_log_name() const { return log_name_; }

    /// Runs under the lock of the details, so an override must not read them.
    virtual bool validate_serial_number(const std::wstring& serial) const;
    virtual std::vector<unsigned> get_serial_number_lengths() const { return {16}; }
    void revalidate_serial();

    /// Derives a missing product id from the product name, and a missing vendor id from the vendor name.
    static void complete_hardware_id(hardware_id_t& id);
    /// 'R' followed by random digits.
    static std::wstring make_random_serial(unsigned length);

    // Audio

    result_e get_audio_endpoint_name(audio_endpoint_e type, std::wstring& name) override;
    result_e get_audio_endpoint_id(audio_endpoint_e type, std::wstring& id) override;
    virtual void on_adding_audio_endpoint(const std::wstring& endpoint_id);
    virtual void on_removing_audio_endpoint(const std::wstring& endpoint_id);
    virtual void on_audio_event(const enumerator_event_t& event) { post_event(event); }
    std::shared_ptr<audio::Device> get_audio_device() const { return audio_device_; }

    // Channels. Each looks for its interface for about three seconds and then throws `ruvo_exception` with
    // `DeviceIsInaccessible`.

    bool supports_callcontrol() const override;
    callcontrol_features_t get_callcontrol_features() const override;
    /// Whether call control has to go through the collection that reports its buttons shifted by one bit.
    bool need_quor_hack() const;
    std::unique_ptr<CallControl> create_callcontrol_interface() override;
    std::unique_ptr<CallControl> create_callcontrol_interface_with_report_ids(std::uint8_t in_report_id,
                                                                              std::uint8_t out_report_id,
                                                                              bool need_quor_hack);
    std::unique_ptr<HIDDeviceIO> create_hid_interface_by_usage(const usage_t& usage);
    std::unique_ptr<RawDeviceIO> create_raw_interface_by_usage(const usage_t& usage);
    std::unique_ptr<RawDeviceIO> create_com_port_interface(unsigned input_report_length);
    std::unique_ptr<USBIO> create_dfu_interface();
    std::unique_ptr<IVideoSettings> create_video_settings_interface();
    bool supports_busylight() const override { return false; }
    std::unique_ptr<Busylight> create_busylight_interface() override;
    std::shared_ptr<IDeviceIOBroker> get_io_broker() const { return io_broker_; }

    // Planned reboots: call `request_reboot`, make the device reboot, then wait for it.

    /// Keeps this object in place while the device is away, until a wait for it has ended.
    void request_reboot(reboot_reason_e reason) { returned_state_.request_reboot(reason); }
    bool reboot_requested() const { return returned_state_.reboot_requested(); }
    /// True when the device has returned, false for the outcome that `expectation` allows. Any other outcome throws
    /// `ruvo_exception` with `DeviceNotRebooted` or `DeviceDidNotReturn`.
    virtual bool wait_for_fwu_reboot(const std::chrono::milliseconds& timeout, fwu_reboot_expectation_e expectation);
    /// Insists on a return, and has a device that stays away removed.
    virtual void await_planned_reboot(const std::chrono::milliseconds& timeout);
    virtual void detect_returned_device(const hardware_id_t& id, returned_device_status_t& status);
    virtual bool matches_recovery_id(const hardware_id_t&) const { return false; }
    virtual bool matches_pid_group(const hardware_id_t& id) const;
    virtual void device_returned(const hardware_id_t& id);

    // Slots that no device kind fills yet

    bool reserved_flag() const override { return false; }
    int get_reserved_mode() const override { return 0; }
    bool is_reserved_mode_set() const override { return get_reserved_mode() != 0 && get_reserved_mode() != 1; }
    bool supports_extension_a() const override { return false; }
    std::shared_ptr<DeviceExtension> create_extension_a_interface() override { return nullptr; }
    bool supports_extension_b() const override { return false; }
    std::unique_ptr<DeviceExtension> create_extension_b_interface() override { return nullptr; }
    bool supports_extension_c() const override { return false; }
    std::unique_ptr<DeviceExtension> create_extension_c_interface() override { return nullptr; }
    virtual result_e check_feature_support() { return result_e::FeatureUnsupported; }

protected:
    internal_device_details_t& details() { return details_; }
    /// Held while the device's own I/O is opened or released.
    std::mutex& io_mutex() { return io_mutex_; }

    /// Returns the state before. `Removed` is final.
    device_state_e set_state(device_state_e state);
    void set_pending_update(std::weak_ptr<FirmwareUpdateOperation> update);
    /// Reports the components as definitive after `delay`, unless `report_components_now` comes first.
    void set_definite_component_timeout(std::chrono::milliseconds delay);

private:
    /// An action for the device's own queue, which must not own the device.
    Action make_task(std::function<void(CDevice&)> task);
    std::shared_ptr<FirmwareUpdateOperation> get_pending_update() const;
    /// `set_state`, and tells the listeners if that changed anything.
    void change_state(device_state_e state);

    result_e execute_task(const std::wstring& name, void (DeviceTasks::*task)());
    result_e handle_task_failure(const std::wstring& name, result_e code, const std::wstring& message);
    void details_task();
    void components_task(component_status_e status);

    void for_each_interface(const interface_visitor_t& visitor) const;
    bool has_hid_usage(const usage_t& usage) const;
    internal_device_details_t::validator_t serial_validator() const;
    result_e wait_for_endpoint(audio_endpoint_e type, const std::function<result_e(audio_endpoint_e)>& lookup);

    template <class Face, class Open>
    auto open_channel(const std::wstring& failure, Open open);

    bool has_same_serial(const hardware_id_t& id, const std::wstring& validated_serial) const;
    bool has_similar_ids(const hardware_id_t& id) const;

    const std::weak_ptr<EnumerationDeviceInterface> enumerator_;
    const device_family_e family_;
    const device_connection_e connection_;
    const std::wstring log_name_;
    const std::shared_ptr<audio::Device> audio_device_;
    const std::shared_ptr<IDeviceIOBroker> io_broker_;
    std::weak_ptr<CDevice> parent_;
    bool is_nested_ = false;

    std::atomic<device_state_e> state_ = device_state_e::Normal;
    ReturnedDeviceState returned_state_;
    internal_device_details_t details_;
    std::mutex io_mutex_;

    mutable std::mutex pending_mutex_;  ///< Guards the two members that follow.
    ActionHandle component_timeout_;
    std::weak_ptr<FirmwareUpdateOperation> pending_update_;

    ActionQueue action_queue_;
    DeviceThreadWithNestedEnumerator device_thread_{action_queue_};
};

}  // namespace norv::ruvo
