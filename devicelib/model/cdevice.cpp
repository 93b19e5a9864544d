#include "devicelib/model/cdevice.h"

#include <utility>

#include "devicelib/base/log.h"
#include "devicelib/io/device_io_broker.h"
#include "devicelib/model/audio_device.h"
#include "devicelib/model/creators.h"
#include "devicelib/model/enumerator_event.h"

namespace norv::ruvo {
namespace {

constexpr std::chrono::milliseconds nested_enumeration_cycle{1000};

std::wstring make_log_name(device_family_e family) {
    static std::atomic<unsigned> instances = 0;
    return format_text(L"{}_{}", family, instances++);
}

}  // namespace

CDevice::CDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id, device_family_e family,
                 audio_option_e audio_option, device_connection_e connection)
    : enumerator_(std::move(enumerator)),
      family_(family),
      connection_(connection),
      log_name_(make_log_name(family)),
      audio_device_(audio_option == audio_option_e::WithoutAudio ? nullptr : make_audio_device()),
      io_broker_(std::make_shared<DeviceIOBroker>(log_name_)),
      details_(id) {}

CDevice::CDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, std::weak_ptr<CDevice> parent,
                 const hardware_id_t& id, device_family_e family, device_connection_e connection)
    : CDevice(std::move(enumerator), id, family, audio_option_e::WithoutAudio, connection) {
    parent_ = std::move(parent);
    is_nested_ = true;
}

void CDevice::init(sync_mode_e mode) {
    const enumerator_event_t added(enumerator_event_e::DeviceAdded);
    if (mode == sync_mode_e::Synchronous) {
        send_event(added);
        run_startup_tasks();
    } else if (mode == sync_mode_e::Asynchronous) {
        post_event(added);
        action_queue_.post(make_task(&CDevice::run_startup_tasks));
    }
    get_device_thread().start(shared_from_this());

    // A removal that overtook this call found no thread to end.
    if (get_state() == device_state_e::Removed) {
        get_device_thread().terminate();
    }
}

void CDevice::finish_pending_actions() {
    while (get_nested_enumerator().get_next_action(nested_enumeration_cycle) !=
           NestedEnumeratorInterface::action_e::Terminate) {
    }
}

void CDevice::suspend() {
    if (reboot_requested()) {
        suspend_now();
    } else {
        remove();
    }
}

void CDevice::suspend_now() {
    log_debug(L"CDevice::suspending '{}' ('{}')", get_product_name(), details_.get_device_id());
    get_nested_enumerator().pause();
    release_io();
}

void CDevice::remove() {
    log_debug(L"CDevice::removing '{}' ('{}')", get_product_name(), details_.get_device_id());
    const bool first_removal = set_state(device_state_e::Removed) != device_state_e::Removed;
    // Audio endpoints outlast the interfaces that keep a device present, and would go on reporting to it.
    if (audio_device_) {
        audio_device_->unsubscribe_all();
    }
    cancel_waits();
    get_nested_enumerator().terminate();
    release_io();
    if (const auto update = get_pending_update()) {
        log_warning(L"CDevice::remove: synchronizing device removal with any pending FWU");
        update->synchronize();
    }
    get_device_thread().terminate();
    if (first_removal) {
        send_event(enumerator_event_t(enumerator_event_e::DeviceRemoved));
    }
}

void CDevice::shutdown() {
    log_debug(L"CDevice::shutdown: shutting down threads");
    returned_state_.cancel();
    if (const auto update = get_pending_update()) {
        update->synchronize();
    }
    remove();
    log_debug(L"CDevice::shutdown: done");
}

void CDevice::cancel_waits() {
    // In this order: a thread that is looking for an interface may hold the I/O mutex.
    returned_state_.cancel();
    release_io();
}

void CDevice::release_io() {
    const std::lock_guard lock(io_mutex_);
    io_broker_->remove_io();
}

void CDevice::enter_maintenance() {
    if (get_state() == device_state_e::Maintenance) {
        log_critical(L"CDevice::enter_maintenance: already in maintenance mode");
        return;
    }
    log_information(
        L"CDevice::enter_maintenance: pause nested enumeration, because device is entering maintenance mode");
    get_nested_enumerator().pause();
    change_state(device_state_e::Maintenance);
}

device_state_e CDevice::leave_maintenance() {
    device_state_e found = device_state_e::Maintenance;
    state_.compare_exchange_strong(found, device_state_e::Normal);
    return found;
}

device_state_e CDevice::set_state(device_state_e state) {
    device_state_e previous = state_;
    while (previous != device_state_e::Removed && !state_.compare_exchange_weak(previous, state)) {
    }
    return previous;
}

void CDevice::change_state(device_state_e state) {
    const device_state_e previous = set_state(state);
    if (previous != state && previous != device_state_e::Removed) {
        send_event(enumerator_event_t(state));
    }
}

void CDevice::set_pending_update(std::weak_ptr<FirmwareUpdateOperation> update) {
    const std::lock_guard lock(pending_mutex_);
    pending_update_ = std::move(update);
}

std::shared_ptr<FirmwareUpdateOperation> CDevice::get_pending_update() const {
    const std::lock_guard lock(pending_mutex_);
    return pending_update_.lock();
}

void CDevice::send_event(const enumerator_event_t& event) {
    if (const auto enumerator = enumerator_.lock()) {
        enumerator->send_event(event, shared_from_this());
    }
}

void CDevice::post_event(const enumerator_event_t& event) {
    action_queue_.post(make_task([event](CDevice& device) { device.send_event(event); }));
}

Action CDevice::make_task(std::function<void(CDevice&)> task) {
    return [weak_device = weak_from_this(), task = std::move(task)] {
        if (const auto device = weak_device.lock()) {
            task(*device);
        }
    };
}

void CDevice::for_each_interface(const interface_visitor_t& visitor) const {
    if (const auto enumerator = enumerator_.lock()) {
        enumerator->for_each_interface(this, visitor);
    }
}

result_e CDevice::apply_device_filter(const hardware_id_t& id) {
    if (const auto enumerator = enumerator_.lock()) {
        return enumerator->apply_device_filter(id);
    }
    log_warning(L"CDevice::apply_device_filter: No enumerator present, assuming nested device match for PID {:#x}",
                id.product_id);
    return result_e::Success;
}

void CDevice::add_nested_device(std::shared_ptr<CDevice> device) {
    if (const auto enumerator = enumerator_.lock()) {
        enumerator->add_nested_device(std::move(device));
    }
}

void CDevice::remove_nested_device(std::shared_ptr<CDevice> device) {
    if (const auto enumerator = enumerator_.lock()) {
        enumerator->remove_nested_device(std::move(device));
    }
}

}  // namespace norv::ruvo
