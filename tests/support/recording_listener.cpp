/*
 * Turns listener calls into texts, runs the test's reaction on each and then stores it.
 */
#include "tests/support/recording_listener.h"

namespace test {

void CallRecorder::react(std::function<void(const std::string&)> reaction) {
    const std::lock_guard lock(mutex_);
    reaction_ = std::move(reaction);
}

void CallRecorder::record(const std::string& name, const std::vector<std::string>& arguments) {
    std::string call = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        call += (i > 0 ? ", " : "") + arguments[i];
    }
    call += ")";

    std::unique_lock lock(mutex_);
    // Copied under the lock but run without it, so that a reaction may itself call `react` or
    // cause another call without a deadlock.
    const auto reaction = reaction_;
    lock.unlock();
    if (reaction) {
        reaction(call);
    }
    calls.add(call);
}

void RecordingListener::record_headset(const std::string& name, const Headset& headset) {
    // Stored before the text, so a test that has waited for the call finds the headset here.
    headsets.add(headset);
    record(name, {headset.HeadsetName});
}

void RecordingPlatformListener::record_headsets(const std::string& name, const Headsets& headsets) {
    std::vector<std::string> names;
    for (const auto& headset : headsets) {
        names.push_back(headset.HeadsetName);
    }
    record(name, names);
}

}  // namespace test
