#include "devicelib/audio/callback_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/devicelib/recording_sink.h"
#include "tests/support/wait.h"

namespace norv::ruvo::wasapi {
namespace {

bool is_open(CallbackGate& gate) {
    bool passed = false;
    gate.pass([&] { passed = true; });
    return passed;
}

TEST(CallbackGate, ClosingWaitsForACallbackOnAnotherThread) {
    CallbackGate gate;
    std::atomic<bool> entered = false;
    std::atomic<bool> finished = false;
    const std::jthread windows([&] {
        gate.pass([&] {
            entered = true;
            finished = test::wait_until([&] { return !is_open(gate); });
        });
    });
    ASSERT_TRUE(test::wait_until([&] { return entered.load(); }));
    gate.close();
    EXPECT_TRUE(finished);
}

TEST(CallbackGate, ACallbackMayCloseItsOwnGate) {
    CallbackGate gate;
    gate.pass([&] { gate.close(); });
    EXPECT_FALSE(is_open(gate));
}

TEST(CallbackGate, AnExceptionIsLoggedAndDoesNotBlockClosing) {
    test::RecordingSink log;
    CallbackGate gate;
    std::jthread([&] { gate.pass([] { throw std::runtime_error("out of order"); }); }).join();
    EXPECT_TRUE(log.contains("failed to handle an audio notification: out of order"));
    gate.close();
}

}  // namespace
}  // namespace norv::ruvo::wasapi
