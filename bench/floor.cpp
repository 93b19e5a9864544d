#include "bench/floor.h"

#include <utility>

#include "tests/sim/windows/machine.h"

namespace bench {
namespace {

constexpr DWORD kWriteTimeoutMs = 200;

/// A headset's call-control collection is the last that it brings.
HANDLE open_newest_collection() {
    const std::wstring path = sim::machine().tree.paths(sim::kHidClass).back();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    require(file != INVALID_HANDLE_VALUE, "the floor's headset to open");
    return file;
}

/// `start` is `ReadFile` or `WriteFile`.
template <class Start>
bool transfer(Start start, HANDLE file, uint8_t (&report)[2], DWORD timeout_ms) {
    OVERLAPPED request{};
    request.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    DWORD size = 0;
    const bool done = (start(file, report, sizeof report, &size, &request) || GetLastError() == ERROR_IO_PENDING) &&
                      GetOverlappedResultEx(file, &request, &size, timeout_ms, FALSE);
    CloseHandle(request.hEvent);
    return done;
}

}  // namespace

Floor::Floor(sim::Desk& desk)
    : headset_(desk.plug_headset({.vendor_id = static_cast<uint16_t>(~sim::maker_vendor_id())})),
      file_(open_newest_collection()),
      desk_(desk),
      worker_(&Floor::work, this),
      reader_(&Floor::read, this) {}

Floor::~Floor() {
    desk_.unplug(headset_);
    reader_.join();
    post(nullptr);
    worker_.join();
    CloseHandle(file_);
}

void Floor::ring(const std::string& call_id) {
    post_report(call_id, sim::Headset::kRinging);
}

void Floor::end_call(const std::string& call_id) {
    post_report(call_id, 0);
}

void Floor::post_report(const std::string& call_id, uint8_t bits) {
    post([this, call_id, bits] {
        uint8_t report[] = {headset_->model().output_report_id, bits};
        transfer(WriteFile, file_, report, kWriteTimeoutMs);
    });
}

void Floor::post(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    lock.unlock();
    queued_.notify_one();
}

void Floor::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        queued_.wait(lock, [this] { return !tasks_.empty(); });
        const auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        if (!task) {
            return;
        }
        task();
    }
}

void Floor::read() {
    for (uint8_t report[2]; transfer(ReadFile, file_, report, INFINITE);) {
        if (report[1] == 0) {
            post([this] { heard.cross(); });
        }
    }
}

}  // namespace bench
