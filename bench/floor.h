#pragma once

#include <windows.h>

#include <atomic>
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

/// The least that the library's design could cost: a bare queue with one worker, and a reader, driving a headset and a
/// light of their own with the Windows calls that the library makes. As the design asks, the worker also writes the
/// light after each cycle in which it has written a report. No call list, no ownership, no shared memory and no log.
class Floor {
public:
    /// Plugs another maker's headset and light, which the library leaves alone.
    explicit Floor(sim::Desk& desk);
    ~Floor();

    sim::Headset& headset() { return *headset_; }
    sim::Light& light() { return *light_; }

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
    void cycle();
    void write_light(bool ringing);

    sim::Desk& desk_;
    const std::shared_ptr<sim::Headset> headset_;
    const HANDLE headset_file_;
    const std::shared_ptr<sim::Light> light_;
    const HANDLE light_file_;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;  // An empty task ends the worker.
    std::condition_variable stopped_;
    bool stopping_ = false;  // Ends the cycle.

    // The worker's to write. Like the library's busylight table, the cycle hands every report on to the light, even
    // one that a later report has undone.
    std::atomic<bool> ringing_ = false;
    std::atomic<bool> reported_ = false;

    std::thread worker_;
    std::thread reader_;
    std::thread cycle_;
};

}  // namespace bench
