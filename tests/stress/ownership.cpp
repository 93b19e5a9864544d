/*
 * Turns writes to headsets and messages of the log into timed holds, and checks afterwards that no
 * process took a headset while another held it and kept beating. A Witness tells each change as a
 * line, and the Referee stores the lines as holds while its own thread samples the heartbeats. The
 * final judgement reads the holds without the lock, so the witnesses must be done by then.
 */
#include "tests/stress/ownership.h"

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <utility>

#include "tests/stress/journal.h"

namespace stress {
namespace {

using namespace std::chrono_literals;
namespace ipc = boost::interprocess;

constexpr int64_t kHeartbeatLimitMs = 2000;

/// Empty while no process has made the block.
ipc::mapped_region map_heartbeat(size_t headset) {
    const std::string name = "VELK_usb_Velk_Headset#" + std::string(kHeadsetSerials[headset]) + "_Mem";
    try {
        return {ipc::shared_memory_object(ipc::open_only, name.c_str(), ipc::read_write), ipc::read_write};
    } catch (const ipc::interprocess_exception&) {
        // A default region has a null address, which the watcher takes as the sign to try again.
        return {};
    }
}

}  // namespace

void Witness::on_log(const std::string& message) {
    if (!message.starts_with("Unlock named mutex: ")) {
        return;
    }
    for (size_t headset = 0; headset < kHeadsetSerials.size(); ++headset) {
        if (message.find(kHeadsetSerials[headset]) != std::string::npos) {
            set_held(headset, false);
        }
    }
}

void Witness::set_held(size_t headset, bool held) {
    const std::lock_guard lock(mutex_);
    // Only a change is told, so a hold starts at its first write however many follow. The lock is
    // kept while telling, so the lines go out in the order of the changes.
    if (std::exchange(held_[headset], held) != held) {
        // Times of several processes are compared with each other and with the beats, which relies
        // on one steady clock for the whole machine.
        const auto now_us = std::chrono::steady_clock::now().time_since_epoch() / 1us;
        tell_((held ? "holds " : "frees ") + std::to_string(headset) + ' ' + std::to_string(now_us));
    }
}

Referee::Referee() : watcher_([this](const std::stop_token& stop) { watch_heartbeats(stop); }) {}

void Referee::hear(int process, const std::string& line) {
    note("process " + std::to_string(process), line);
    std::string verb;
    size_t headset = 0;
    int64_t time_us = 0;
    std::istringstream(line) >> verb >> headset >> time_us;

    const std::lock_guard lock(mutex_);
    if (verb == "holds") {
        holds_.push_back({process, headset, time_us});
        return;
    }
    for (Hold& hold : holds_) {
        if (hold.process == process && hold.headset == headset) {
            // The minimum closes the open hold and leaves the earlier ones alone. With holds from
            // 100 to 200 and from 300 on, a release at 400 ends the second and keeps the first at
            // 200.
            hold.until_us = std::min(hold.until_us, time_us);
        }
    }
}

size_t Referee::judge() {
    // Assigning an empty jthread stops and joins the watcher, so the beats no longer change while
    // they are read.
    watcher_ = {};
    std::ranges::sort(holds_, {}, [](const Hold& hold) { return std::pair(hold.headset, hold.from_us); });

    size_t handovers = 0;
    for (auto later = holds_.begin(); later != holds_.end(); ++later) {
        for (auto earlier = holds_.begin(); earlier != later; ++earlier) {
            if (earlier->headset != later->headset || earlier->process == later->process) {
                continue;
            }
            // Only neighbours in the sorted order count: a headset held by processes 0, 1 and 0 in
            // turn gives two handovers.
            handovers += earlier + 1 == later;
            if (later->from_us < earlier->until_us && kept_beating(*earlier, later->from_us)) {
                fail("process " + std::to_string(later->process) + " wrote to headset " +
                     std::to_string(later->headset) + " at " + std::to_string(later->from_us / 1000) +
                     " while process " + std::to_string(earlier->process) + " held it and kept beating");
            }
        }
    }
    // Without the block there are no beats, and kept_beating would excuse every overlap.
    if (!holds_.empty() && !map_heartbeat(holds_.front().headset).get_address()) {
        fail("a headset was held without the heartbeat block that peers look for");
    }
    return handovers;
}

void Referee::watch_heartbeats(const std::stop_token& stop) {
    std::array<ipc::mapped_region, kHeadsetSerials.size()> blocks;
    for (; !stop.stop_requested(); std::this_thread::sleep_for(20ms)) {
        for (size_t headset = 0; headset < blocks.size(); ++headset) {
            if (auto* const beat = static_cast<int64_t*>(blocks[headset].get_address())) {
                // The set drops a beat that is sampled repeatedly and keeps the rest sorted for
                // kept_beating.
                beats_ms_[headset].insert(std::atomic_ref(*beat).load());
            } else {
                blocks[headset] = map_heartbeat(headset);
            }
        }
    }
}

// A beat that the watcher missed can only excuse a second holder, so a slow machine raises no false alarm.
bool Referee::kept_beating(const Hold& hold, int64_t until_us) const {
    const std::set<int64_t>& beats = beats_ms_[hold.headset];
    auto beat = beats.upper_bound(hold.from_us / 1000);
    if (beat == beats.begin()) {
        return false;
    }
    int64_t last = *std::prev(beat);
    // For a hold from 10000 ms, beats at 9500, 11000 and 12500 carry last to 12500, so it still
    // beats at 13000. Without the beat at 12500 the gap is 2000, which is not below the limit, and
    // the hold counts as lapsed.
    for (; beat != beats.end() && *beat - last < kHeartbeatLimitMs; ++beat) {
        last = *beat;
    }
    return until_us / 1000 - last < kHeartbeatLimitMs && (beat == beats.end() || *beat > until_us / 1000);
}

}  // namespace stress
