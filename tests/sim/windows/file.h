// What a driver does with an opened device interface. `file_api.cpp` puts handles and overlapped requests in front.
#pragma once

#include <windows.h>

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
    Bytes data = {};     ///< For the caller's buffer; what does not fit is cut off.
    size_t written = 0;  ///< Of a write.
};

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
    virtual Reply control(DWORD /*code*/, const Bytes& /*in*/, const Bytes& /*out*/) {
        return {ERROR_INVALID_FUNCTION};
    }

    // Each answers whether it found something pending.
    virtual bool cancel(RequestId /*id*/) { return false; }
    virtual bool cancel_all() { return false; }

private:
    static RequestId refuse(const Completion& done) {
        done({ERROR_INVALID_FUNCTION});
        return 0;
    }
};

/// Opens an interface. When the device refuses, it sets the last error and answers with nothing.
using Driver = std::function<std::unique_ptr<File>()>;

using ControlHandler = std::function<Reply(DWORD code, const Bytes& in, const Bytes& out)>;

/// A driver that only answers `DeviceIoControl`, on the caller's thread.
inline Driver control_driver(ControlHandler handler) {
    struct ControlFile : File {
        explicit ControlFile(ControlHandler answer) : handler(std::move(answer)) {}
        Reply control(DWORD code, const Bytes& in, const Bytes& out) override { return handler(code, in, out); }
        const ControlHandler handler;
    };
    return [handler = std::move(handler)] { return std::make_unique<ControlFile>(handler); };
}

}  // namespace sim
