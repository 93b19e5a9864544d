// The check that a headset whose holder keeps beating never gets a second holder.
//
// Every process has its own simulated copy of each headset, under the same serial and so under the same lock. It holds
// a headset from its first write to it until it logs that it gives the lock back, which is within the true hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace stress {

inline constexpr std::array<std::string_view, 2> kHeadsetSerials{"STRESS0000000001", "STRESS0000000002"};

/// Tells the beginning and end of each hold of this process, as lines for the `Referee`.
class Witness {
public:
    explicit Witness(std::function<void(const std::string&)> tell) : tell_(std::move(tell)) {}

    void on_write(size_t headset) { set_held(headset, true); }
    void on_log(const std::string& message);

private:
    void set_held(size_t headset, bool held);

    const std::function<void(const std::string&)> tell_;
    std::mutex mutex_;
    std::array<bool, kHeadsetSerials.size()> held_{};
};

/// Hears the witnesses of all processes, and watches the heartbeats meanwhile.
class Referee {
public:
    Referee();

    /// From any thread; the lines of one process in their order.
    void hear(int process, const std::string& line);

    /// Once all processes have ended their use of the library. Returns how often a headset changed hands.
    size_t judge();

private:
    struct Hold {
        int process;
        size_t headset;
        int64_t from_us;
        int64_t until_us = INT64_MAX;  ///< A process that was killed never gives the lock back.
    };

    void watch_heartbeats(const std::stop_token& stop);
    bool kept_beating(const Hold& hold, int64_t until_us) const;

    std::mutex mutex_;
    std::vector<Hold> holds_;
    std::array<std::set<int64_t>, kHeadsetSerials.size()> beats_ms_;
    std::jthread watcher_;
};

}  // namespace stress
