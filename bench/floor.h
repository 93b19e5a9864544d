#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/timing.h"
#include "tests/sim/desk.h"

namespace bench {

/// The least that the library's design could cost: a bare queue with one worker, and a reader, driving a headset of
/// their own with the Windows calls that the library makes. No call list, no ownership, no busylight and no log.
class Floor {
public:
    /// Plugs another maker's headset, which the library leaves alone.
    explicit Floor(sim::Desk& desk);
    ~Floor();

    sim::Headset& headset() { return *headset_; }

    // Each hands the id to the worker, which writes a report.
    void ring(const std::string& call_id);
    void end_call(const std::string& call_id);

    /// Crossed by the worker, after the reader has seen a button's release.
    FinishLine heard;

private:
    void post_report(const std::string& call_id, uint8_t bits);
    void post(std::function<void()> task);
    void work();
    void read();

    const std::shared_ptr<sim::Headset> headset_;
    const HANDLE file_;
    sim::Desk& desk_;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;  // An empty task ends the worker.

    std::thread worker_;
    std::thread reader_;
};

}  // namespace bench
