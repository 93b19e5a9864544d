#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/devicelib/recording_sink.h"
#include "tests/sim/desk.h"
#include "tests/sim/windows/machine.h"

namespace test {

/// A test on the simulated Windows machine, which fails when a rule is broken or anything is left open.
class MachineTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(desk.problems(), testing::IsEmpty()); }

    /// Whether `text` is among the lines logged since the last time.
    testing::AssertionResult logged(std::string_view text) {
        const auto lines = log.lines().take();
        for (const std::string& line : lines) {
            if (line.find(text) != line.npos) {
                return testing::AssertionSuccess();
            }
        }
        return testing::AssertionFailure() << testing::PrintToString(lines);
    }

    /// The path of the HID collection that has appeared last; of a headset, that is its call control.
    std::wstring last_collection() const { return machine.tree.paths(sim::kHidClass).back(); }

    RecordingSink log;
    sim::Desk desk;
    sim::Machine& machine = sim::machine();
};

enum class Windows { Seven, Ten };

/// Runs with and without the functions that came after Windows 7.
class EitherWindowsTest : public MachineTest, public testing::WithParamInterface<Windows> {
protected:
    EitherWindowsTest() {
        if (is_windows7()) {
            machine.become_windows7();
        }
    }

    static bool is_windows7() { return GetParam() == Windows::Seven; }
};

#define TEST_ON_EITHER_WINDOWS(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(On, suite, testing::Values(::test::Windows::Seven, ::test::Windows::Ten), \
                             [](const auto& run) { return run.index == 0 ? "Windows7" : "Windows10"; })

}  // namespace test
