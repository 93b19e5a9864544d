#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "devicelib/base/action_queue.h"
#include "devicelib/base/task_thread.h"
#include "devicelib/model/device_enumerator.h"
#include "devicelib/model/interface_map.h"

namespace norv::ruvo {

/// Moves the reports of the interface enumerators onto its worker, where the interface map turns them into devices, and
/// carries the events of those devices to the listeners. Made by `make_device_enumerator`, which also sees to it that
/// it has been stopped before it is destroyed.
class CDeviceEnumerator final : public DeviceFactory,
                                public DeviceEnumerator,
                                public EnumerationDeviceInterface,
                                public OsInterfaceListener,
                                public std::enable_shared_from_this<CDeviceEnumerator> {
public:
    CDeviceEnumerator(const configuration_t& configuration,
                      std::vector<std::unique_ptr<OSInterfaceEnumerator>> interface_enumerators,
                      std::unique_ptr<DeviceFactoryForEnumerator> factory);

    std::shared_ptr<CDevice> create_device(const hardware_id_t& id, device_connection_e connection) override;

    void add_listener(std::shared_ptr<DeviceListener> listener) override;
    void remove_listener(std::shared_ptr<DeviceListener> listener) override;
    void remove_all_listeners() override;
    std::list<std::shared_ptr<Device>> enumerate_devices(std::shared_ptr<DeviceFilter> filter) override;
    void start_device_tracking(std::shared_ptr<DeviceFilter> filter) override;
    void stop_device_tracking() override;
    void shutdown_devices() override;

    void send_event(const enumerator_event_t& event, std::shared_ptr<CDevice> device) override;
    result_e apply_device_filter(const hardware_id_t& id) override;
    void remove_nested_device(std::shared_ptr<CDevice> device) override;
    void add_nested_device(std::shared_ptr<CDevice> device) override;
    void check_and_cleanup_removed_device(std::shared_ptr<CDevice> device) override;
    void for_each_interface(const CDevice* device, const interface_visitor_t& visitor) override;

    void interface_added(std::unique_ptr<os_interface_t> os_interface) override;
    void interface_removed(const std::wstring& id) override;
    void enumerator_removed(const std::wstring& name) override;
    void os_notification(const default_audio_device_notification_t& notification) override;

private:
    void set_current_filter(std::shared_ptr<DeviceFilter> filter);
    std::shared_ptr<DeviceFilter> get_current_filter() const;
    void track_devices();
    void post_to_map(std::function<void(InterfaceMap&)> task);

    const configuration_t configuration_;
    const std::unique_ptr<DeviceFactoryForEnumerator> factory_;

    std::mutex listener_mutex_;  ///< Held while listeners run, which is what keeps their calls apart.
    std::list<std::shared_ptr<DeviceListener>> listeners_;

    mutable std::mutex filter_mutex_;  ///< Taken before the interface map's lock.
    std::shared_ptr<DeviceFilter> filter_;

    InterfaceMap interface_map_{*this};
    const std::vector<std::unique_ptr<OSInterfaceEnumerator>> interface_enumerators_;

    ActionQueue queue_;
    TaskThread worker_{L"device-enum", queue_.get_sync_token()};
};

}  // namespace norv::ruvo
