#include "tests/sim/windows/serial_port.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tests/sim/windows/file_api.h"
#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr DWORD kDcbSize = 28;

/// What `SetCommState` refuses, as the DCB is documented.
bool is_possible(const DCB& line) {
    const bool five_bits = line.ByteSize == 5;
    return line.BaudRate != 0 && line.ByteSize >= 5 && line.ByteSize <= 8 && line.Parity <= SPACEPARITY &&
           line.StopBits <= TWOSTOPBITS && !(five_bits && line.StopBits == TWOSTOPBITS) &&
           !(!five_bits && line.StopBits == ONE5STOPBITS) && line.XonChar != line.XoffChar;
}

/// A read in progress and the times at which it ends without filling its buffer.
struct Read {
    File::RequestId id;
    size_t capacity;
    File::Completion done;
    Bytes received = {};
    std::optional<Clock::time_point> total_end = {};
    std::optional<milliseconds> interval = {};
    Clock::time_point last_byte = {};
    bool ends_on_first_byte = false;

    std::optional<Clock::time_point> end() const {
        std::optional<Clock::time_point> end = total_end;
        if (interval && !received.empty() && (!end || last_byte + *interval < *end)) {
            end = last_byte + *interval;
        }
        return end;
    }

    bool is_over() const { return received.size() == capacity || (ends_on_first_byte && !received.empty()); }
};

class SerialFile : public File {
public:
    explicit SerialFile(std::shared_ptr<SerialPort> opened)
        : port(std::move(opened)), watcher_([this](std::stop_token stop) { watch(stop); }) {}

    ~SerialFile() override {
        {
            const std::lock_guard lock(mutex);
            watcher_.request_stop();
        }
        changed_.notify_all();
    }

    RequestId read(size_t capacity, Completion done) override {
        std::unique_lock lock(mutex);
        if (pending_) {
            machine().calls.violate("ReadFile", "a serial port reads for one request at a time");
            lock.unlock();
            done({ERROR_INVALID_PARAMETER});
            return 0;
        }
        Read read = start(++last_id_, capacity, std::move(done));
        take_received(read);
        if (read.is_over() || (read.end() && *read.end() <= Clock::now())) {
            lock.unlock();
            read.done({ERROR_SUCCESS, read.received});
            return read.id;
        }
        pending_ = std::move(read);
        changed_.notify_all();
        return pending_->id;
    }

    RequestId write(const Bytes& data, Completion done) override {
        std::unique_lock lock(mutex);
        const auto mask = static_cast<uint8_t>((1u << std::min<unsigned>(port->line.ByteSize, 8)) - 1);
        for (const uint8_t byte : data) {
            port->looped_back.push_back(byte & mask);
        }
        std::optional<Read> finished;
        if (pending_) {
            take_received(*pending_);
            if (pending_->is_over()) {
                finished = std::exchange(pending_, std::nullopt);
            }
            changed_.notify_all();
        }
        lock.unlock();
        if (finished) {
            finished->done({ERROR_SUCCESS, finished->received});
        }
        done({ERROR_SUCCESS, {}, data.size()});
        return 0;
    }

    bool cancel(RequestId id) override { return end_pending(id, ERROR_OPERATION_ABORTED); }
    bool cancel_all() override { return end_pending(std::nullopt, ERROR_OPERATION_ABORTED); }

    const std::shared_ptr<SerialPort> port;
    std::mutex mutex;  // Guards the port, too.

private:
    /// With the lock held.
    Read start(RequestId id, size_t capacity, Completion done) const {
        const COMMTIMEOUTS& timeouts = port->timeouts;
        Read read{id, capacity, std::move(done)};
        const Clock::time_point now = Clock::now();
        if (timeouts.ReadIntervalTimeout == MAXDWORD) {
            // The two forms that return at once with what is there, or wait for the first byte only.
            if (timeouts.ReadTotalTimeoutMultiplier == 0 && timeouts.ReadTotalTimeoutConstant == 0) {
                read.total_end = now;
                return read;
            }
            if (timeouts.ReadTotalTimeoutMultiplier == MAXDWORD && timeouts.ReadTotalTimeoutConstant != 0 &&
                timeouts.ReadTotalTimeoutConstant != MAXDWORD) {
                read.total_end = now + milliseconds(timeouts.ReadTotalTimeoutConstant);
                read.ends_on_first_byte = true;
                return read;
            }
        }
        if (timeouts.ReadIntervalTimeout != 0) {
            read.interval = milliseconds(timeouts.ReadIntervalTimeout);
        }
        const unsigned long long total =
            1ull * timeouts.ReadTotalTimeoutMultiplier * capacity + timeouts.ReadTotalTimeoutConstant;
        if (total != 0) {
            read.total_end = now + milliseconds(total);
        }
        return read;
    }

    void take_received(Read& read) {
        Bytes& line = port->looped_back;
        const size_t count = std::min(read.capacity - read.received.size(), line.size());
        if (count != 0) {
            read.received.insert(read.received.end(), line.begin(), line.begin() + static_cast<ptrdiff_t>(count));
            line.erase(line.begin(), line.begin() + static_cast<ptrdiff_t>(count));
            read.last_byte = Clock::now();
        }
    }

    bool end_pending(std::optional<RequestId> id, DWORD error) {
        std::unique_lock lock(mutex);
        if (!pending_ || (id && pending_->id != *id)) {
            return false;
        }
        const Read read = *std::exchange(pending_, std::nullopt);
        lock.unlock();
        read.done({error, read.received});
        return true;
    }

    /// Ends a read when its time has come; a timed-out read of a serial port succeeds with what it has.
    void watch(const std::stop_token& stop) {
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            const std::optional<Clock::time_point> end = pending_ ? pending_->end() : std::nullopt;
            if (!end) {
                changed_.wait(lock);
            } else if (Clock::now() < *end) {
                changed_.wait_until(lock, *end);
            } else {
                const Read read = *std::exchange(pending_, std::nullopt);
                lock.unlock();
                read.done({ERROR_SUCCESS, read.received});
                lock.lock();
            }
        }
    }

    std::condition_variable changed_;
    RequestId last_id_ = 0;
    std::optional<Read> pending_;
    std::jthread watcher_;  // Last, so that it starts after and stops before the rest.
};

std::shared_ptr<SerialFile> enter_with_line(const char* function, HANDLE handle, const DCB& line) {
    if (line.DCBlength != kDcbSize) {
        machine().calls.violate(function, "DCBlength is not set");
    }
    return enter_with<SerialFile>(function, handle);
}

BOOL WINAPI get_state(HANDLE handle, LPDCB line) {
    if (!is_simulated(handle)) {
        return original<get_state>(handle, line);
    }
    const auto file = enter_with_line("GetCommState", handle, *line);
    if (!file) {
        return FALSE;
    }
    const std::lock_guard lock(file->mutex);
    *line = file->port->line;
    line->DCBlength = kDcbSize;
    return TRUE;
}

BOOL WINAPI set_state(HANDLE handle, LPDCB line) {
    if (!is_simulated(handle)) {
        return original<set_state>(handle, line);
    }
    const auto file = enter_with_line("SetCommState", handle, *line);
    if (!file) {
        return FALSE;
    }
    if (!is_possible(*line)) {
        return fail_with(ERROR_INVALID_PARAMETER);
    }
    const std::lock_guard lock(file->mutex);
    file->port->line = *line;
    return TRUE;
}

BOOL WINAPI set_timeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
    if (!is_simulated(handle)) {
        return original<set_timeouts>(handle, timeouts);
    }
    const auto file = enter_with<SerialFile>("SetCommTimeouts", handle);
    if (!file) {
        return FALSE;
    }
    const std::lock_guard lock(file->mutex);
    file->port->timeouts = *timeouts;
    return TRUE;
}

}  // namespace

DCB fresh_line() {
    DCB line{};
    line.DCBlength = kDcbSize;
    line.BaudRate = CBR_9600;
    line.fBinary = TRUE;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.XonChar = 0x11;
    line.XoffChar = 0x13;
    return line;
}

Driver serial_driver(std::shared_ptr<SerialPort> port) {
    return [port = std::move(port)] { return std::make_unique<SerialFile>(port); };
}

std::vector<Hook> serial_hooks() {
    return {
        SIM_HOOK(GetCommState, get_state),
        SIM_HOOK(SetCommState, set_state),
        SIM_HOOK(SetCommTimeouts, set_timeouts),
    };
}

}  // namespace sim
