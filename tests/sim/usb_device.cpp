/*
 * Simulates a USB device and the handles opened on it, down to queued reports, pending requests
 * and injected faults. A request is checked first and then either completes at once or waits in
 * its handle's `pending_` until a report, a cancellation, a fault or the unplugging ends it.
 * Reports from the device go to a waiting read or else into the handle's queue. The device's mutex
 * guards all of this, handles included; it is let go for the hooks `on_output_report` and
 * `on_power_lost`, which may call the device.
 */
#include "tests/sim/usb_device.h"

#include <algorithm>
#include <condition_variable>
#include <random>
#include <stdexcept>

namespace sim {
namespace {

// The largest ring of input reports that the HID driver keeps for a handle.
constexpr size_t kMaxQueuedReports = 512;

// A host that breaks a rule in a loop must not fill the memory.
constexpr size_t kMaxViolations = 100;

}  // namespace

uint16_t maker_vendor_id() {
    return SIM_MAKER_VENDOR_ID;
}

std::wstring unique_serial() {
    std::random_device random;
    std::wstring serial = L"SN";
    // The prefix takes two of the 16 characters, which leaves 14 random hexadecimal digits.
    while (serial.size() < 16) {
        serial += L"0123456789ABCDEF"[random() % 16];
    }
    return serial;
}

bool Collection::declares(ReportType type, uint8_t report_id) const {
    const std::vector<uint8_t>& ids = type == ReportType::Input    ? input_report_ids
                                      : type == ReportType::Output ? output_report_ids
                                                                   : feature_report_ids;
    // With no ids listed, 0 is the one id accepted; with ids 1 and 2 listed, 0 is refused.
    return ids.empty() ? report_id == 0 : std::find(ids.begin(), ids.end(), report_id) != ids.end();
}

size_t Collection::length(ReportType type) const {
    return type == ReportType::Input ? input_length : type == ReportType::Output ? output_length : feature_length;
}

UsbDevice::UsbDevice(Description description) : description_(std::move(description)) {}

Description UsbDevice::description() const {
    const std::lock_guard lock(mutex_);
    return description_;
}

void UsbDevice::redescribe(Description description) {
    const std::lock_guard lock(mutex_);
    if (plugged_) {
        throw std::logic_error("only an unplugged device can change its description");
    }
    description_ = std::move(description);
}

void UsbDevice::send_report(size_t collection, const Bytes& report) {
    const std::lock_guard lock(mutex_);
    if (!report.empty()) {
        // Kept even when no handle is open, so that `get_report` can return it later. An empty
        // report has no id to file it under.
        reports_[{collection, ReportType::Input, report[0]}] = report;
    }
    for (HidHandle* handle : handles_) {
        if (handle->index_ == collection) {
            handle->receive(report);
        }
    }
}

void UsbDevice::inject(Fault fault, size_t times) {
    const std::lock_guard lock(mutex_);
    // Replaces what was left of an earlier injection instead of adding to it.
    faults_[fault] = times;
    if (fault != Fault::ReadFails) {
        return;
    }
    for (HidHandle* handle : handles_) {
        // Asking `is_reading` first means no fault is used up without a read to end. Three
        // injected failures against two pending reads end both and leave one for the next
        // `begin_read`.
        while (handle->is_reading() && take_fault(fault)) {
            handle->finish_first([](const auto& request) { return request.is_read; }, {Status::Failed});
        }
    }
}

bool UsbDevice::is_plugged() const {
    const std::lock_guard lock(mutex_);
    return plugged_;
}

size_t UsbDevice::open_handles() const {
    const std::lock_guard lock(mutex_);
    // An unplugged handle still counts until it is destroyed, as `disconnect` leaves it in the
    // list.
    return handles_.size();
}

bool UsbDevice::is_being_read() const {
    const std::lock_guard lock(mutex_);
    return std::any_of(handles_.begin(), handles_.end(), [](const HidHandle* handle) { return handle->is_reading(); });
}

std::vector<std::string> UsbDevice::violations() const {
    const std::lock_guard lock(mutex_);
    return violations_;
}

std::unique_ptr<HidHandle> UsbDevice::open(size_t collection) {
    const std::lock_guard lock(mutex_);
    // The fault is tested last, so an opening that fails anyway does not use one up.
    if (!plugged_ || collection >= description_.collections.size() || take_fault(Fault::OpenFails)) {
        return nullptr;
    }
    // The constructor is private, which rules out `std::make_unique`. The handle shares ownership
    // of the device, and its destructor takes the raw pointer out of `handles_` again.
    std::unique_ptr<HidHandle> handle(
        new HidHandle(shared_from_this(), collection, description_.collections[collection]));
    handles_.push_back(handle.get());
    return handle;
}

void UsbDevice::add_violation(const std::string& text) {
    const std::lock_guard lock(mutex_);
    record_violation(text);
}

void UsbDevice::record_violation(const std::string& text) {
    // The earliest violations are the ones kept; later ones are dropped.
    if (violations_.size() < kMaxViolations) {
        violations_.push_back(text);
    }
}

void UsbDevice::connect() {
    const std::lock_guard lock(mutex_);
    plugged_ = true;
}

void UsbDevice::disconnect() {
    {
        const std::lock_guard lock(mutex_);
        plugged_ = false;
        reports_.clear();
        for (HidHandle* handle : handles_) {
            // Nothing resets this, so a handle from before the unplugging stays refused and the
            // host has to open a new one. It also makes `receive` ignore later reports.
            handle->refusal_ = Status::Removed;
            handle->finish_all(Status::Removed);
        }
    }
    // Called after the lock is released, because the mutex is not recursive and an override may
    // use the device.
    on_power_lost();
}

// Uses up one occurrence of the fault and tells whether there was one. A fault that was never
// injected starts at zero in the map; `kAlways` is not counted down.
bool UsbDevice::take_fault(Fault fault) {
    size_t& times = faults_[fault];
    if (times == 0) {
        return false;
    }
    if (times != kAlways) {
        --times;
    }
    return true;
}

HidHandle::HidHandle(std::shared_ptr<UsbDevice> device, size_t index, Collection collection)
    : device_(std::move(device)), index_(index), collection_(std::move(collection)) {}

HidHandle::~HidHandle() {
    const std::lock_guard lock(device_->mutex_);
    // Whoever waits on a pending request still gets its completion. The lock is released before
    // `device_` lets go of the device, so the mutex outlives it.
    finish_all(Status::Cancelled);
    device_->handles_.remove(this);
}

bool HidHandle::is_removed() const {
    const std::lock_guard lock(device_->mutex_);
    return refusal_ == Status::Removed;
}

// Tries the check, then the queue, then the device's unprompted report, and waits only if all
// three give nothing. A request that ends here has run `done` before the caller learns its id.
HidHandle::RequestId HidHandle::begin_read(size_t capacity, Completion done) {
    const std::lock_guard lock(device_->mutex_);
    const RequestId id = ++last_id_;
    if (const Status status = check_read(capacity); status != Status::Ok) {
        done({status});
    } else if (reports_.empty()) {
        if (std::optional<Bytes> report = device_->unprompted_report(index_)) {
            // Braced initialisers are evaluated from left to right, so the size is read before the
            // data is moved away.
            done({Status::Ok, report->size(), std::move(*report)});
        } else {
            pending_.push_back({id, true, std::move(done)});
        }
    } else {
        done({Status::Ok, reports_.front().size(), reports_.front()});
        reports_.pop_front();
    }
    return id;
}

// The faults are tried in the order fail, stall, short, and a write takes at most one. With one
// failure and one stall injected, the first valid write fails and the second stalls.
HidHandle::RequestId HidHandle::begin_write(const Bytes& report, Completion done) {
    std::unique_lock lock(device_->mutex_);
    const RequestId id = ++last_id_;
    if (const Status status = check_write(report); status != Status::Ok) {
        done({status});
    } else if (device_->take_fault(Fault::WriteStalls)) {
        pending_.push_back({id, false, std::move(done)});
    } else if (device_->take_fault(Fault::WriteIsShort)) {
        // `check_write` has turned away empty reports, so the subtraction cannot wrap; a 64-byte
        // report counts as 63.
        done({Status::Ok, report.size() - 1});
    } else {
        // The device may answer from inside the hook with `send_report`, which takes this same
        // mutex. It is taken again because completions run under it.
        lock.unlock();
        device_->on_output_report(index_, report);
        lock.lock();
        done({Status::Ok, report.size()});
    }
    return id;
}

bool HidHandle::cancel(RequestId id) {
    const std::lock_guard lock(device_->mutex_);
    return finish_first([id](const Request& request) { return request.id == id; }, {Status::Cancelled});
}

bool HidHandle::cancel_all() {
    const std::lock_guard lock(device_->mutex_);
    return finish_all(Status::Cancelled);
}

Transfer HidHandle::get_report(ReportType type, const Bytes& request) {
    const std::lock_guard lock(device_->mutex_);
    if (refusal_ != Status::Ok) {
        return {refusal_};
    }
    if (request.empty() || !collection_.declares(type, request[0])) {
        return {Status::Refused};
    }
    // An id with nothing stored reads as the id followed by zeros: id 5 with a length of 4 gives
    // 5, 0, 0, 0. The `resize` also pads or cuts a stored report to that length.
    Bytes report = {request[0]};
    if (const auto held = device_->reports_.find({index_, type, request[0]}); held != device_->reports_.end()) {
        report = held->second;
    }
    report.resize(collection_.length(type));
    return {Status::Ok, report.size(), report};
}

Status HidHandle::set_feature(const Bytes& report) {
    const std::lock_guard lock(device_->mutex_);
    if (refusal_ != Status::Ok) {
        return refusal_;
    }
    if (report.empty() || !collection_.declares(ReportType::Feature, report[0])) {
        return Status::Refused;
    }
    // Stored under the same key that `get_report` looks up, and forgotten when the device is
    // unplugged.
    device_->reports_[{index_, ReportType::Feature, report[0]}] = report;
    return Status::Ok;
}

Transfer HidHandle::read(size_t capacity, std::optional<std::chrono::milliseconds> timeout) {
    return await([&](Completion done) { return begin_read(capacity, std::move(done)); }, timeout);
}

Transfer HidHandle::write(const Bytes& report, std::optional<std::chrono::milliseconds> timeout) {
    return await([&](Completion done) { return begin_write(report, std::move(done)); }, timeout);
}

// Turns a request with a completion into a blocking call. The completion refers to locals of this
// function, so it must not return while the request is pending.
Transfer HidHandle::await(const std::function<RequestId(Completion)>& begin,
                          std::optional<std::chrono::milliseconds> timeout) {
    std::optional<Transfer> outcome;
    std::condition_variable finished;
    const RequestId id = begin([&](const Transfer& transfer) {
        outcome = transfer;
        finished.notify_one();
    });

    // Locked only now because `begin` takes the mutex itself. Completions set `outcome` under this
    // mutex, so one that has already run is seen by the predicate and no wake-up is missed.
    std::unique_lock lock(device_->mutex_);
    const auto is_finished = [&] { return outcome.has_value(); };
    if (!timeout) {
        finished.wait(lock, is_finished);
    } else if (!finished.wait_for(lock, *timeout, is_finished)) {
        // The request is still pending here, since the lock is held and `outcome` is empty. Ending
        // it runs the completion at once, which fills `outcome` for the return below.
        finish_first([id](const Request& request) { return request.id == id; }, {Status::TimedOut});
    }
    return std::move(*outcome);
}

Status HidHandle::check_read(size_t capacity) {
    if (refusal_ != Status::Ok) {
        return refusal_;
    }
    if (capacity < collection_.input_length) {
        return violate("read of " + std::to_string(capacity) + " bytes where input reports have " +
                       std::to_string(collection_.input_length));
    }
    // Comes after the capacity check, so a read that breaks the rule leaves the injected fault for
    // the next one.
    return device_->take_fault(Fault::ReadFails) ? Status::Failed : Status::Ok;
}

Status HidHandle::check_write(const Bytes& report) {
    if (refusal_ != Status::Ok) {
        return refusal_;
    }
    // The length must match exactly, and ruling out an empty report makes `report[0]` valid below.
    if (report.empty() || report.size() != collection_.output_length) {
        return violate("write of " + std::to_string(report.size()) + " bytes where output reports have " +
                       std::to_string(collection_.output_length));
    }
    if (!collection_.declares(ReportType::Output, report[0])) {
        return violate("write of the undeclared report id " + std::to_string(report[0]));
    }
    return device_->take_fault(Fault::WriteFails) ? Status::Failed : Status::Ok;
}

Status HidHandle::violate(const std::string& text) {
    device_->record_violation(text);
    return Status::Invalid;
}

void HidHandle::receive(const Bytes& report) {
    if (report.size() > collection_.input_length) {
        throw std::logic_error("the report is longer than the collection's input reports");
    }
    // The oldest waiting read takes the report, and it is queued only if there is none. A removed
    // handle drops it.
    if (refusal_ != Status::Ok ||
        finish_first([](const Request& request) { return request.is_read; }, {Status::Ok, report.size(), report})) {
        return;
    }
    // A full queue loses its oldest report, so a slow reader finds the latest 512.
    if (reports_.size() == kMaxQueuedReports) {
        reports_.pop_front();
    }
    reports_.push_back(report);
}

bool HidHandle::is_reading() const {
    return std::any_of(pending_.begin(), pending_.end(), [](const Request& request) { return request.is_read; });
}

// Requests are stored in the order they began, so the first match is the oldest. The completion
// runs before the erase, which relies on it not touching the handle.
bool HidHandle::finish_first(const std::function<bool(const Request&)>& matches, const Transfer& transfer) {
    const auto request = std::find_if(pending_.begin(), pending_.end(), matches);
    if (request == pending_.end()) {
        return false;
    }
    request->done(transfer);
    pending_.erase(request);
    return true;
}

bool HidHandle::finish_all(Status status) {
    const bool any = !pending_.empty();
    for (const Request& request : pending_) {
        request.done({status});
    }
    pending_.clear();
    return any;
}

}  // namespace sim
