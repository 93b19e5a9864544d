#include "tests/sim/windows/serial_port.h"

#include <algorithm>
#include <utility>

#include "tests/sim/windows/file_api.h"
#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

constexpr DWORD kDcbSize = 28;

struct SerialFile : File {
    explicit SerialFile(std::shared_ptr<SerialPort> opened) : port(std::move(opened)) {}

    RequestId read(size_t capacity, Completion done) override {
        Bytes& line = port->looped_back;
        if (line.empty()) {
            pending_read = std::move(done);
        } else {
            const auto end = line.begin() + static_cast<ptrdiff_t>(std::min(capacity, line.size()));
            done({ERROR_SUCCESS, Bytes(line.begin(), end)});
            line.erase(line.begin(), end);
        }
        return 0;
    }

    RequestId write(const Bytes& data, Completion done) override {
        port->looped_back.insert(port->looped_back.end(), data.begin(), data.end());
        done({ERROR_SUCCESS, {}, data.size()});
        return 0;
    }

    bool cancel(RequestId) override { return cancel_all(); }

    bool cancel_all() override {
        const Completion done = std::exchange(pending_read, nullptr);
        if (done) {
            done({ERROR_OPERATION_ABORTED});
        }
        return done != nullptr;
    }

    const std::shared_ptr<SerialPort> port;
    Completion pending_read;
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
    if (file) {
        *line = file->port->line;
        line->DCBlength = kDcbSize;
    }
    return file != nullptr;
}

BOOL WINAPI set_state(HANDLE handle, LPDCB line) {
    if (!is_simulated(handle)) {
        return original<set_state>(handle, line);
    }
    const auto file = enter_with_line("SetCommState", handle, *line);
    if (file) {
        file->port->line = *line;
    }
    return file != nullptr;
}

BOOL WINAPI set_timeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
    if (!is_simulated(handle)) {
        return original<set_timeouts>(handle, timeouts);
    }
    const auto file = enter_with<SerialFile>("SetCommTimeouts", handle);
    if (file) {
        file->port->timeouts = *timeouts;
    }
    return file != nullptr;
}

}  // namespace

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
