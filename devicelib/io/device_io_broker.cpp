#include "devicelib/io/device_io_broker.h"

#include <algorithm>
#include <exception>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo {
namespace {

using clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

clock::duration time_left(clock::time_point deadline) {
    return std::max(deadline - clock::now(), clock::duration::zero());
}

/// "01 a2 ff"
std::wstring to_hex(const packet_t& packet) {
    constexpr std::wstring_view digits = L"0123456789abcdef";
    std::wstring text;
    for (const uint8_t byte : packet) {
        if (!text.empty()) {
            text += L' ';
        }
        text += {digits[byte >> 4], digits[byte & 0x0F]};
    }
    return text;
}

/// Repeats `attempt` for as long as it times out.
template <class Attempt>
result_e with_attempts(uint32_t attempts, const Attempt& attempt) {
    result_e result = result_e::IoTimedOut;
    for (; attempts > 0 && result == result_e::IoTimedOut; --attempts) {
        result = attempt();
    }
    return result;
}

}  // namespace

void ManagedDeviceIO::attach_io(std::unique_ptr<RawDeviceIO> channel) {
    if (channel_) {
        log_error(
            L"ManagedDeviceIO::attach_io: [{}] device io has already been attached. Overwrite and delete "
            L"existing managed device io. ",
            name_);
    }
    channel_ = std::move(channel);
    attached_ = true;
}

RawDeviceIO& ManagedDeviceIO::get() const {
    if (channel_) {
        return *channel_;
    }
    if (attached_) {
        throw ruvo_exception(result_e::DeviceRemoved, format_text(L"[{}] device has been removed", name_));
    }
    throw ruvo_exception(result_e::DeviceIsInaccessible,
                         format_text(L"[{}] device io has not been initialized", name_));
}

DeviceIOBroker::DeviceIOBroker(const std::wstring& name) : name_(name), io_(name), receive_thread_(name) {}

DeviceIOBroker::~DeviceIOBroker() {
    close();
    remove_io();
}

// The channel

void DeviceIOBroker::add_io(std::unique_ptr<RawDeviceIO> channel) {
    const std::lock_guard request_lock(request_mutex_);
    std::unique_lock state_lock(state_mutex_);
    detach(state_lock);
    if (!channel) {
        return;
    }
    io_.attach_io(std::move(channel));

    // `detach` joins the thread before the channel goes.
    const std::wstring task_name = format_text(L"rcv_{}", name_);
    if (!receive_thread_.start([this, &attached = io_.get(), task_name] { receive_task(attached, task_name); },
                               task_name)) {
        log_critical(L"{} receive task is already running", name_);
    }
}

void DeviceIOBroker::remove_io() {
    const std::lock_guard request_lock(request_mutex_);
    std::unique_lock state_lock(state_mutex_);
    detach(state_lock);
}

bool DeviceIOBroker::has_io() const {
    const std::lock_guard lock(state_mutex_);
    return io_.has_io();
}

size_t DeviceIOBroker::get_output_report_length() const {
    const std::lock_guard lock(state_mutex_);
    return io_.get().get_output_report_length();
}

size_t DeviceIOBroker::get_input_report_length() const {
    const std::lock_guard lock(state_mutex_);
    return io_.get().get_input_report_length();
}

void DeviceIOBroker::detach(std::unique_lock<std::mutex>& state_lock) {
    if (!io_.has_io()) {
        return;
    }
    detaching_ = true;
    receive_thread_.request_stop();
    io_.get().cancel_io();

    // The receive task needs the lock to tell the subscribers.
    state_lock.unlock();
    receive_thread_.stop();
    state_lock.lock();

    io_.detach_io();
    detaching_ = false;
    for (subscription_t& subscription : subscriptions_) {
        if (auto* collector = std::get_if<collector_t>(&subscription.filter)) {
            collector->collected.clear();
        }
    }
}

bool DeviceIOBroker::is_detaching() const {
    const std::lock_guard lock(state_mutex_);
    return detaching_;
}

// Subscriptions

broker_queue_t DeviceIOBroker::subscribe(const multi_packet_filter_t& filter) {
    broker_queue_t queue = add_subscription(collector_t{filter, {}});
    log_debug(L"DeviceIOBroker::subscribe [{}]: Adding multi subscriber {}", name_, queue.get());
    return queue;
}

broker_queue_t DeviceIOBroker::subscribe(const single_packet_filter_t& filter) {
    broker_queue_t queue = add_subscription(filter);
    log_debug(L"DeviceIOBroker::subscribe [{}]: Adding single subscriber {}", name_, queue.get());
    return queue;
}

void DeviceIOBroker::unsubscribe(const broker_queue_t& queue) {
    const std::lock_guard lock(state_mutex_);
    erase_dead_subscriptions();
    if (std::erase_if(subscriptions_, [&](const subscription_t& entry) { return entry.queue.lock() == queue; }) != 0) {
        log_debug(L"DeviceIOBroker::unsubscribe [{}]: Removing subscriber {}", name_, queue.get());
    } else {
        log_information(L"DeviceIOBroker::unsubscribe [{}]: Subscriber {} was not found", name_, queue.get());
    }
}

broker_queue_t DeviceIOBroker::add_subscription(filter_t filter) {
    auto queue = std::make_shared<broker_queue_t::element_type>();
    const std::lock_guard lock(state_mutex_);
    erase_dead_subscriptions();  // Requests to a device that never answers would pile up otherwise.
    subscriptions_.push_back({std::move(filter), queue});
    return queue;
}

void DeviceIOBroker::erase_dead_subscriptions() {
    std::erase_if(subscriptions_, [](const subscription_t& entry) { return entry.queue.expired(); });
}

void DeviceIOBroker::close() {
    const std::lock_guard lock(state_mutex_);
    for (const subscription_t& subscription : subscriptions_) {
        if (const broker_queue_t queue = subscription.queue.lock()) {
            log_debug(L"DeviceIOBroker::close [{}]: Closing queue {}", name_, queue.get());
            queue->push(result_e::IoAborted);
            queue->close();
        }
    }
    subscriptions_.clear();
}

DeviceIOBroker::verdict_e DeviceIOBroker::subscription_t::offer(const packet_t& packet) {
    const broker_queue_t subscriber = queue.lock();
    if (!subscriber) {
        return verdict_e::NotInterested;
    }
    if (const auto* accepts = std::get_if<single_packet_filter_t>(&filter)) {
        if (!(*accepts)(packet)) {
            return verdict_e::NotInterested;
        }
        subscriber->push(packet);
        return verdict_e::Delivered;
    }

    auto& collector = std::get<collector_t>(filter);
    collector.collected.push_back(packet);
    auto answer = collector.check(collector.collected);
    if (auto* message = std::get_if<packet_t>(&answer)) {
        collector.collected.clear();
        subscriber->push(std::move(*message));
        return verdict_e::Delivered;
    }
    if (std::get<packet_filter_state_e>(answer) == packet_filter_state_e::NeedsMoreData) {
        return verdict_e::NeedsMoreData;
    }
    collector.collected.clear();
    return verdict_e::NotInterested;
}

// Sending

result_e DeviceIOBroker::send_and_receive(const std::vector<packet_t>& packets, const multi_packet_filter_t& filter,
                                          const send_params_t& params, packet_t& response) {
    return request(packets, collector_t{filter, {}}, params, response);
}

result_e DeviceIOBroker::send_and_receive(const std::vector<packet_t>& packets, const single_packet_filter_t& filter,
                                          const send_params_t& params, packet_t& response) {
    return request(packets, filter, params, response);
}

result_e DeviceIOBroker::send_and_receive(const packet_t& packet, const single_packet_filter_t& filter,
                                          const send_params_t& params, packet_t& response) {
    return request({packet}, filter, params, response);
}

result_e DeviceIOBroker::send(const packet_t& packet, const send_params_t& params) {
    return send(std::vector<packet_t>{packet}, params);
}

result_e DeviceIOBroker::send(const std::vector<packet_t>& packets, const send_params_t& params) {
    const std::lock_guard lock(request_mutex_);
    const result_e result = with_attempts(params.attempts, [&] { return send_pass(packets, params.timeout); });
    if (result == result_e::IoTimedOut) {
        log_error(
            L"DeviceIOBroker::send_packets_unlocked: Unable to send packet after {} attempts, each with timeout {}",
            params.attempts, params.timeout);
    }
    return result;
}

result_e DeviceIOBroker::request(const std::vector<packet_t>& packets, filter_t filter, const send_params_t& params,
                                 packet_t& response) {
    const std::lock_guard lock(request_mutex_);
    const broker_queue_t queue = add_subscription(std::move(filter));
    return with_attempts(params.attempts, [&] {
        const auto deadline = clock::now() + params.timeout;
        const result_e sent = send_pass(packets, params.timeout);
        if (sent != result_e::Success) {
            return sent;
        }
        return wait_for_response(queue, std::chrono::floor<milliseconds>(time_left(deadline)), response);
    });
}

result_e DeviceIOBroker::wait_for_response(const broker_queue_t& queue, milliseconds timeout,
                                           packet_t& response) const {
    auto answer = queue->pop_for(timeout);
    if (!answer) {
        log_error(L"DeviceIOBroker::wait_for_response [{}]: Timeout waiting for data", name_);
        return result_e::IoTimedOut;
    }
    if (const auto* error = std::get_if<result_e>(&*answer)) {
        log_error(L"DeviceIOBroker::wait_for_response [{}]: Received error from queue: {}", name_, *error);
        return *error;
    }
    response = std::get<packet_t>(std::move(*answer));
    return result_e::Success;
}

result_e DeviceIOBroker::send_pass(const std::vector<packet_t>& packets, milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    for (const packet_t& packet : packets) {
        result_e result{};
        clock::duration remaining{};
        do {
            // A slow packet leaves some time for those behind it.
            remaining = time_left(deadline);
            const auto share = &packet == &packets.back() ? remaining : remaining * 2 / 3;
            result = send_packet(packet, std::chrono::floor<milliseconds>(share));
        } while (result == result_e::IoTimedOut && remaining > clock::duration::zero());

        if (result != result_e::Success) {
            return result;
        }
    }
    return result_e::Success;
}

result_e DeviceIOBroker::send_packet(const packet_t& packet, milliseconds timeout) {
    const std::lock_guard lock(state_mutex_);
    size_t written = 0;
    const result_e result = io_.get().send_data(packet.data(), packet.size(), written, timeout);
    if (result != result_e::Success) {
        log_error(L"DeviceIOBroker::send_packet_unlocked [{}]: Attempt to send packet failed, result: {}", name_,
                  result);
        return result;
    }
    if (written < packet.size()) {
        log_warning(L"DeviceIOBroker::send_packet_unlocked: sent [{}] (only sent {}): {}", name_, written,
                    to_hex(packet));
        return result_e::IoUnexpectedSize;
    }
    log_trace(L"{} sent: {}", name_, to_hex(packet));
    return result_e::Success;
}

// Receiving

void DeviceIOBroker::receive_task(RawDeviceIO& channel, const std::wstring& task_name) {
    log_debug(L"{} task is starting", task_name);
    result_e result = result_e::Success;
    try {
        while (result == result_e::Success) {
            result = receive(channel);
        }
        log_information(L"{} task has stopped, result: {}", task_name, result);
    } catch (const ruvo_exception& error) {
        result = error.get_code();
        if (result == result_e::DeviceRemoved) {
            log_information(L"{} task terminated due to device removed", task_name);
        } else {
            log_critical(L"{} task terminated abnormally due to RUVO exception: error {}, message: {}", task_name,
                         result, error.get_message());
        }
    } catch (const std::exception& error) {
        // A filter has thrown; the subscribers must not go on waiting for a thread that is gone.
        result = result_e::GenericFailure;
        log_critical(L"{} task terminated abnormally: {}", task_name, error.what());
    }
    on_error_received(is_detaching() ? result_e::DeviceRemoved : result);
}

result_e DeviceIOBroker::receive(RawDeviceIO& channel) {
    packet_t packet(get_input_report_length());
    if (receive_thread_.stop_requested()) {
        log_information(L"DeviceIOBroker::receive [{}]: Receive thread requested to stop", name_);
        return result_e::IoAborted;
    }

    size_t received = 0;
    switch (const result_e result = channel.recv_data(packet.data(), packet.size(), received, std::nullopt)) {
    case result_e::Success:
        packet.resize(received);
        log_trace(L"{} received: {}", name_, to_hex(packet));
        on_packet_received(packet);
        return result;
    case result_e::IoTimedOut:
        log_critical(L"DeviceIOBroker::receive [{}]: unexpected timeout", name_);
        return result_e::Success;
    case result_e::IoAborted:
        if (is_detaching()) {
            log_information(L"DeviceIOBroker::receive [{}]: I/O canceled", name_);
            return result;
        }
        log_error(L"DeviceIOBroker::receive [{}]: I/O aborted by OS, assuming device removed", name_);
        [[fallthrough]];
    case result_e::DeviceRemoved:
        throw ruvo_exception(result_e::DeviceRemoved,
                             format_text(L"Device [{}] was removed while retrieving response", name_));
    default:
        log_error(L"DeviceIOBroker::receive [{}]: Failed to read {} bytes of data, result: {}", name_, packet.size(),
                  result);
        return result;
    }
}

void DeviceIOBroker::on_packet_received(const packet_t& packet) {
    const std::lock_guard lock(state_mutex_);
    erase_dead_subscriptions();
    bool accepted = false;
    for (subscription_t& subscription : subscriptions_) {
        const verdict_e verdict = subscription.offer(packet);
        if (accepted && verdict == verdict_e::NeedsMoreData) {
            log_debug(
                L"DeviceIOBroker::on_packet_received [{}]: Packet passes more than one filter that needs more data.",
                name_);
        } else if (accepted && verdict == verdict_e::Delivered) {
            log_warning(
                L"DeviceIOBroker::on_packet_received [{}]: Message was delivered to more than one subscriber. "
                L"Was this intentional?",
                name_);
        }
        accepted = accepted || verdict != verdict_e::NotInterested;
    }
    if (!accepted) {
        log_debug(
            L"DeviceIOBroker::on_packet_received [{}]: Message was not delivered because no-one was interested. "
            L"Subscription count: {}",
            name_, subscriptions_.size());
    }
}

void DeviceIOBroker::on_error_received(result_e error) {
    const std::lock_guard lock(state_mutex_);
    erase_dead_subscriptions();
    for (const subscription_t& subscription : subscriptions_) {
        if (const broker_queue_t queue = subscription.queue.lock()) {
            queue->push(error);
            log_trace(L"DeviceIOBroker::on_error_received [{}]: Error {} was delivered to queue {}", name_, error,
                      queue.get());
        }
    }
}

}  // namespace norv::ruvo
