#include "bench/floor.h"

#include <array>
#include <utility>

#include "tests/sim/windows/machine.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kWriteTimeoutMs = 200;
constexpr DWORD kDrainTimeoutMs = 1;

/// What the library's busylight table waits between its cycles.
constexpr auto kLightCycle = 400ms;

using LightBlock = std::array<uint8_t, 64>;

/// The three requests with which a host sets a light's colour, volume and ringer, in the light's own bytes: report id,
/// length, command and its fields.
std::array<LightBlock, 3> light_requests(bool ringing) {
    constexpr uint8_t kReportId = 0x01, kLeds = 2, kRingtone = 4, kVolume = 8;
    constexpr uint8_t kSteady = 1, kFlash = 2, kRepeat = 1, kSilent = 0;
    constexpr uint8_t kHalfSecond[] = {0xF4, 0x01};
    LightBlock leds{kReportId, 18, kLeds};
    leds[ringing ? 3 : 4] = 0xFF;  // red or green
    leds[9] = ringing ? kFlash : kSteady;
    if (ringing) {
        leds[14] = leds[16] = kHalfSecond[0];
        leds[15] = leds[17] = kHalfSecond[1];
    }
    const LightBlock volume{kReportId, 4, kVolume, 2};
    const LightBlock ringer{kReportId, 9, kRingtone, 1, ringing ? kRepeat : kSilent};
    return {leds, volume, ringer};
}

/// Each device brings its collections last.
HANDLE open_newest_collection() {
    const std::wstring path = sim::machine().tree.paths(sim::kHidClass).back();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    require(file != INVALID_HANDLE_VALUE, "the floor's device to open");
    return file;
}

/// `start` is `ReadFile` or `WriteFile`. A request that runs out of time is cancelled.
template <class Start>
bool transfer(Start start, HANDLE file, uint8_t* data, DWORD size, DWORD timeout_ms) {
    OVERLAPPED request{};
    request.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    DWORD done_size = 0;
    const bool started = start(file, data, size, &done_size, &request) || GetLastError() == ERROR_IO_PENDING;
    bool done = started && GetOverlappedResultEx(file, &request, &done_size, timeout_ms, FALSE);
    if (started && !done && GetLastError() == WAIT_TIMEOUT) {
        CancelIoEx(file, &request);
        done = GetOverlappedResult(file, &request, &done_size, TRUE);
    }
    CloseHandle(request.hEvent);
    return done;
}

}  // namespace

Floor::Floor(sim::Desk& desk)
    : desk_(desk),
      headset_(desk.plug_headset({.vendor_id = static_cast<uint16_t>(~sim::maker_vendor_id())})),
      headset_file_(open_newest_collection()),
      light_(desk.plug_light({.vendor_id = static_cast<uint16_t>(~sim::maker_vendor_id())})),
      light_file_(open_newest_collection()),
      worker_(&Floor::work, this),
      reader_(&Floor::read, this),
      cycle_(&Floor::cycle, this) {}

Floor::~Floor() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_one();
    cycle_.join();
    desk_.unplug(headset_);
    reader_.join();
    post(nullptr);
    worker_.join();
    CloseHandle(headset_file_);
    CloseHandle(light_file_);
    desk_.unplug(light_);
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
        transfer(WriteFile, headset_file_, report, sizeof report, kWriteTimeoutMs);
        ringing_ = bits == sim::Headset::kRinging;
        reported_ = true;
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
    for (uint8_t report[2]; transfer(ReadFile, headset_file_, report, sizeof report, INFINITE);) {
        if (report[1] == 0) {
            post([this] { heard.cross(); });
        }
    }
}

void Floor::cycle() {
    std::unique_lock lock(mutex_);
    while (!stopped_.wait_for(lock, kLightCycle, [this] { return stopping_; })) {
        if (reported_.exchange(false)) {
            lock.unlock();
            post([this] { write_light(ringing_); });
            lock.lock();
        }
    }
}

void Floor::write_light(bool ringing) {
    for (LightBlock request : light_requests(ringing)) {
        LightBlock answer{};
        // Each request first drains what the light may still have to say, as the design asks.
        while (transfer(ReadFile, light_file_, answer.data(), answer.size(), kDrainTimeoutMs)) {
        }
        transfer(WriteFile, light_file_, request.data(), request.size(), kWriteTimeoutMs);
        transfer(ReadFile, light_file_, answer.data(), answer.size(), kWriteTimeoutMs);
    }
}

}  // namespace bench
