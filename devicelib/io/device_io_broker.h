#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "devicelib/base/task_thread.h"
#include "devicelib/io/concurrent_queue.h"
#include "devicelib/io/device_io.h"

namespace norv::ruvo {

/// One report, as read from or written to a channel.
using packet_t = std::vector<uint8_t>;

enum class packet_filter_state_e {
    NeedsMoreData = 0,  ///< Keep collecting.
    Rejected = 1,       ///< Not for this subscriber; drop what was collected.
};

/// Tells whether a packet is for this subscriber.
using single_packet_filter_t = std::function<bool(const packet_t&)>;

/// Judges the packets collected so far; a packet as the answer is the complete message.
using multi_packet_filter_t =
    std::function<std::variant<packet_t, packet_filter_state_e>(const std::vector<packet_t>&)>;

/// Messages and errors in order of arrival. Dropping the queue ends its subscription.
using broker_queue_t = std::shared_ptr<ConcurrentQueue<std::variant<packet_t, result_e>>>;

struct send_params_t {
    std::chrono::milliseconds timeout;  ///< For one attempt: all packets and the answer.
    uint32_t attempts;                  ///< Only an attempt that timed out is repeated.
};

/// Shares one raw channel between any number of requesters. A receive thread offers every input
/// packet to every subscription; requests go out one at a time.
///
/// Filters run on the receive thread under the broker's lock and must not call the broker.
/// Whatever needs the channel throws `ruvo_exception` while there is none.
class IDeviceIOBroker {
public:
    virtual ~IDeviceIOBroker() = default;

    virtual result_e send_and_receive(const std::vector<packet_t>& packets, const multi_packet_filter_t& filter,
                                      const send_params_t& params, packet_t& response) = 0;
    virtual result_e send_and_receive(const std::vector<packet_t>& packets, const single_packet_filter_t& filter,
                                      const send_params_t& params, packet_t& response) = 0;
    virtual result_e send_and_receive(const packet_t& request, const single_packet_filter_t& filter,
                                      const send_params_t& params, packet_t& response) = 0;

    virtual result_e send(const packet_t& packet, const send_params_t& params) = 0;
    virtual result_e send(const std::vector<packet_t>& packets, const send_params_t& params) = 0;

    virtual broker_queue_t subscribe(const multi_packet_filter_t& filter) = 0;
    virtual broker_queue_t subscribe(const single_packet_filter_t& filter) = 0;
    virtual void unsubscribe(const broker_queue_t& queue) = 0;

    /// Replaces the channel and starts receiving from it; an empty one only detaches.
    virtual void add_io(std::unique_ptr<RawDeviceIO> channel) = 0;

    /// Closes the channel. Subscribers get `DeviceRemoved` and stay subscribed.
    virtual void remove_io() = 0;

    virtual bool has_io() const = 0;
    virtual size_t get_output_report_length() const = 0;
    virtual size_t get_input_report_length() const = 0;
};

/// The broker's channel, which remembers whether there ever was one. Not thread-safe.
class ManagedDeviceIO {
public:
    explicit ManagedDeviceIO(std::wstring name) : name_(std::move(name)) {}

    void attach_io(std::unique_ptr<RawDeviceIO> channel);
    void detach_io() { channel_.reset(); }
    bool has_io() const { return channel_ != nullptr; }

    /// Throws `DeviceRemoved` after a detach, `DeviceIsInaccessible` before the first attach.
    RawDeviceIO& get() const;

private:
    std::unique_ptr<RawDeviceIO> channel_;
    const std::wstring name_;
    bool attached_ = false;
};

class DeviceIOBroker final : public IDeviceIOBroker {
public:
    /// `name` stands for the device in log lines.
    explicit DeviceIOBroker(const std::wstring& name);

    /// Wakes every waiting subscriber with `IoAborted`.
    ~DeviceIOBroker() override;

    result_e send_and_receive(const std::vector<packet_t>& packets, const multi_packet_filter_t& filter,
                              const send_params_t& params, packet_t& response) override;
    result_e send_and_receive(const std::vector<packet_t>& packets, const single_packet_filter_t& filter,
                              const send_params_t& params, packet_t& response) override;
    result_e send_and_receive(const packet_t& request, const single_packet_filter_t& filter,
                              const send_params_t& params, packet_t& response) override;
    result_e send(const packet_t& packet, const send_params_t& params) override;
    result_e send(const std::vector<packet_t>& packets, const send_params_t& params) override;
    broker_queue_t subscribe(const multi_packet_filter_t& filter) override;
    broker_queue_t subscribe(const single_packet_filter_t& filter) override;
    void unsubscribe(const broker_queue_t& queue) override;
    void add_io(std::unique_ptr<RawDeviceIO> channel) override;
    void remove_io() override;
    bool has_io() const override;
    size_t get_output_report_length() const override;
    size_t get_input_report_length() const override;

private:
    struct collector_t {
        multi_packet_filter_t check;
        std::vector<packet_t> collected;
    };
    using filter_t = std::variant<single_packet_filter_t, collector_t>;

    enum class verdict_e { NotInterested, NeedsMoreData, Delivered };

    struct subscription_t {
        filter_t filter;
        broker_queue_t::weak_type queue;

        verdict_e offer(const packet_t& packet);
    };

    broker_queue_t add_subscription(filter_t filter);
    void erase_dead_subscriptions();
    void close();
    void detach(std::unique_lock<std::mutex>& state_lock);
    bool is_detaching() const;

    result_e request(const std::vector<packet_t>& packets, filter_t filter, const send_params_t& params,
                     packet_t& response);
    result_e wait_for_response(const broker_queue_t& queue, std::chrono::milliseconds timeout,
                               packet_t& response) const;
    result_e send_pass(const std::vector<packet_t>& packets, std::chrono::milliseconds timeout);
    result_e send_packet(const packet_t& packet, std::chrono::milliseconds timeout);

    void receive_task(RawDeviceIO& channel, const std::wstring& task_name);
    result_e receive(RawDeviceIO& channel);
    void on_packet_received(const packet_t& packet);
    void on_error_received(result_e error);

    const std::wstring name_;
    mutable std::mutex state_mutex_;  // Guards `io_`, `subscriptions_` and `detaching_`.
    std::mutex request_mutex_;        // One request or change of channel at a time; taken first.
    ManagedDeviceIO io_;
    std::vector<subscription_t> subscriptions_;
    TaskThread receive_thread_;
    bool detaching_ = false;
};

}  // namespace norv::ruvo
