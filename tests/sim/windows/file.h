// What a driver does with an opened device interface. `file_api.cpp` puts handles and overlapped requests in front.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "tests/sim/usb_device.h"

namespace sim {

/// The end of a request.
struct Reply {
    DWORD error = ERROR_SUCCESS;
    Bytes data = {};     ///< For the caller's buffer, which it must fit: `fitted` answers a buffer that is too small.
    size_t written = 0;  ///< Of a write.
    size_t needed = 0;   ///< Of a reply that does not fit, where the request gives the room it needs as the count.
};

/// How a request answers a buffer that cannot hold its whole reply: a request that returns what fits says
/// ERROR_MORE_DATA, one that returns all or nothing says ERROR_INSUFFICIENT_BUFFER and returns nothing.
Reply fitted(Reply reply, size_t capacity, DWORD overflow);

/// One opening of an interface. A request that is not overridden is refused.
class File {
public:
    using RequestId = uint64_t;

    /// Called once for each request, at once or later, on any thread and under any lock.
    using Completion = std::function<void(const Reply&)>;

    virtual ~File() = default;

    virtual RequestId read(size_t /*capacity*/, Completion done) { return refuse(done); }
    virtual RequestId write(const Bytes& /*data*/, Completion done) { return refuse(done); }

    /// `out` is the output buffer as the caller has passed it, which some drivers also read.
    virtual RequestId control(DWORD /*code*/, const Bytes& /*in*/, const Bytes& /*out*/, Completion done) {
        return refuse(done);
    }

    // Each answers whether it found something pending.
    virtual bool cancel(RequestId /*id*/) { return false; }
    virtual bool cancel_all() { return false; }

    /// The interface has gone. A driver ends what it still holds; later calls do not reach it.
    virtual void unplug() {}

private:
    static RequestId refuse(const Completion& done) {
        done({ERROR_INVALID_FUNCTION});
        return 0;
    }
};

/// Opens an interface. When the device refuses, it sets the last error and answers with nothing.
using Driver = std::function<std::unique_ptr<File>()>;

/// Answers a `DeviceIoControl` request, on the driver's own thread. ERROR_IO_PENDING as the error keeps the request
/// pending until it is cancelled or the device goes.
using ControlHandler = std::function<Reply(DWORD code, const Bytes& in, const Bytes& out)>;

/// A driver that only answers `DeviceIoControl`. Like a real one it pends each request, and answers them in turn,
/// each after `latency`, the time that it takes the device.
Driver control_driver(ControlHandler handler, std::chrono::milliseconds latency = std::chrono::milliseconds(1));

}  // namespace sim
