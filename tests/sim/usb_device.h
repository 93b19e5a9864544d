#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

/// The vendor id that this build takes for the maker's.
uint16_t maker_vendor_id();

/// Sixteen letters and digits that no other device has, in this process or another. A headset's
/// ownership lock is named after its serial, so two processes share one only by agreeing on a serial.
std::wstring unique_serial();

enum class ReportType { Input, Output, Feature };

/// A button or indicator that a report descriptor declares.
struct ButtonCap {
    ReportType type;
    uint16_t usage_page;
    uint16_t usage;
    uint8_t report_id;
};

/// One top-level HID collection; the system shows each as an interface of its own.
/// Lengths count the report id. A collection that declares no report ids of a type has one report of that type, whose
/// id byte is 0.
struct Collection {
    uint16_t usage_page = 0;
    uint16_t usage = 0;
    size_t input_length = 0;
    size_t output_length = 0;
    size_t feature_length = 0;
    std::vector<uint8_t> input_report_ids = {};
    std::vector<uint8_t> output_report_ids = {};
    std::vector<uint8_t> feature_report_ids = {};
    std::vector<ButtonCap> buttons = {};

    bool declares(ReportType type, uint8_t report_id) const;
    size_t length(ReportType type) const;
};

enum class Flow { Render, Capture };

struct AudioEndpoint {
    Flow flow;
    std::wstring friendly_name;
};

/// What a device tells the system when it is plugged in.
struct Description {
    uint16_t vendor_id = maker_vendor_id();
    uint16_t product_id = 0;
    uint16_t release = 0x0100;
    std::wstring manufacturer = L"Velk";
    std::wstring product = {};
    std::wstring serial = unique_serial();
    std::vector<Collection> collections = {};
    std::vector<AudioEndpoint> endpoints = {};
};

enum class Status {
    Ok,
    TimedOut,  ///< Only from the blocking transfers.
    Cancelled,
    Removed,
    Failed,   ///< An injected fault.
    Invalid,  ///< The request broke a rule, which is also recorded as a violation.
    Refused,  ///< The device has no such report.
};

/// The end of one read or write.
struct Transfer {
    Status status = Status::Ok;
    size_t size = 0;  ///< Bytes read or written.
    Bytes data = {};  ///< The report that was read.
};

enum class Fault {
    OpenFails,
    ReadFails,  ///< Also ends a read that is already pending.
    WriteFails,
    WriteStalls,   ///< The write stays pending until it is cancelled; the device never sees it.
    WriteIsShort,  ///< The write succeeds with one byte too few; the device never sees it.
};

inline constexpr size_t kAlways = std::numeric_limits<size_t>::max();

class HidHandle;

/// A USB device as the system's HID driver shows it. Subclasses give it behaviour. It is owned by a
/// `std::shared_ptr`, gets to the library through a `Desk`, and every operation is thread-safe.
class UsbDevice : public std::enable_shared_from_this<UsbDevice> {
public:
    explicit UsbDevice(Description description);
    virtual ~UsbDevice() = default;

    Description description() const;

    /// Lets an unplugged device come back as something else, as after a firmware update.
    void redescribe(Description description);

    /// Hands a report to every handle that is open on the collection; without one it is lost.
    void send_report(size_t collection, const Bytes& report);

    /// Makes the next `times` requests of a kind go wrong. Zero mends the fault.
    void inject(Fault fault, size_t times = 1);

    bool is_plugged() const;
    size_t open_handles() const;

    /// Whether somebody waits in a read: from then on no report is lost.
    bool is_being_read() const;

    /// The rules that the host has broken so far.
    std::vector<std::string> violations() const;

    // For the back ends.

    /// Empty when the device is unplugged (`is_plugged` tells) or the opening was made to fail.
    std::unique_ptr<HidHandle> open(size_t collection);

    void add_violation(const std::string& text);

protected:
    /// A well-formed output report has arrived. Runs on the writer's thread, with no lock held.
    virtual void on_output_report(size_t /*collection*/, const Bytes& /*report*/) {}

    /// The device has been unplugged and forgets what it was doing.
    virtual void on_power_lost() {}

    /// What the device says unasked to a read that finds no report waiting; without it the read waits. Runs under
    /// the device's lock, so it must not call the device.
    virtual std::optional<Bytes> unprompted_report(size_t /*collection*/) { return std::nullopt; }

private:
    friend class Desk;
    friend class HidHandle;

    void connect();
    void disconnect();

    // With the lock held.
    bool take_fault(Fault fault);
    void record_violation(const std::string& text);

    mutable std::mutex mutex_;  // Also guards the state of every handle.
    Description description_;
    bool plugged_ = false;
    std::list<HidHandle*> handles_;
    std::map<Fault, size_t> faults_;
    std::vector<std::string> violations_;
    // The latest input report of each id, and each feature report that has been set, until the power is lost.
    std::map<std::tuple<size_t, ReportType, uint8_t>, Bytes> reports_;
};

/// One opened collection, with its own queue of input reports. Once the device is unplugged every
/// request ends with `Removed`, even when the device has come back since.
class HidHandle {
public:
    using RequestId = uint64_t;

    /// Called exactly once per request: before `begin_*` returns, or later on the thread that sends a
    /// report, cancels, unplugs or closes. It runs under the device's lock, so it must not call the
    /// device or a handle, nor take a lock that is held while calling them. In return a request is
    /// over, completion included, as soon as `cancel` has returned.
    using Completion = std::function<void(const Transfer&)>;

    /// Cancels what is pending.
    ~HidHandle();
    HidHandle(const HidHandle&) = delete;
    HidHandle& operator=(const HidHandle&) = delete;

    UsbDevice& device() const { return *device_; }
    const Collection& collection() const { return collection_; }
    bool is_removed() const;

    /// `capacity` must hold a whole input report.
    RequestId begin_read(size_t capacity, Completion done);

    /// `report` must have the collection's output length and one of its output report ids.
    RequestId begin_write(const Bytes& report, Completion done);

    /// False when the request is no longer pending.
    bool cancel(RequestId id);

    /// False when nothing was pending.
    bool cancel_all();

    // The control pipe, on which the host names a report by the id in its first byte. The report has the length of
    // its type; an id that the collection does not declare is `Refused`.

    /// The device's current report: the latest input report of that id, or the feature report last set.
    Transfer get_report(ReportType type, const Bytes& request);
    Status set_feature(const Bytes& report);

    // The same transfers, blocking; an empty timeout waits without limit.
    Transfer read(size_t capacity, std::optional<std::chrono::milliseconds> timeout);
    Transfer write(const Bytes& report, std::optional<std::chrono::milliseconds> timeout);

private:
    friend class UsbDevice;

    struct Request {
        RequestId id;
        bool is_read;
        Completion done;
    };

    HidHandle(std::shared_ptr<UsbDevice> device, size_t index, Collection collection);

    Transfer await(const std::function<RequestId(Completion)>& begin, std::optional<std::chrono::milliseconds> timeout);

    // With the device's lock held.
    Status check_read(size_t capacity);
    Status check_write(const Bytes& report);
    Status violate(const std::string& text);
    void receive(const Bytes& report);
    bool is_reading() const;
    bool finish_first(const std::function<bool(const Request&)>& matches, const Transfer& transfer);
    bool finish_all(Status status);

    const std::shared_ptr<UsbDevice> device_;
    const size_t index_;
    const Collection collection_;
    Status refusal_ = Status::Ok;  // What every request gets once the handle is removed.
    RequestId last_id_ = 0;
    std::deque<Bytes> reports_;
    std::list<Request> pending_;
};

}  // namespace sim
