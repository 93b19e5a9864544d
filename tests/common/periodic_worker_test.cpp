#include "common/periodic_worker.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "tests/support/recorder.h"

namespace velk::common {
namespace {

class PeriodicWorker : public testing::Test {
protected:
    const CPeriodicWorker::Texts texts{"started", "stopping", "ended", "failed: "};
    test::Recorder<std::string> lines;
    const LogFunction log = [this](int, const std::string& text) { lines.add(text); };
};

TEST_F(PeriodicWorker, StopsWithoutWaitingOutItsPeriod) {
    {
        const CPeriodicWorker worker(std::chrono::hours(24), texts, log, [this] { lines.add("cycle"); });
        ASSERT_TRUE(lines.wait_for("started"));
    }
    EXPECT_THAT(lines.all(), testing::ElementsAre("started", "stopping", "ended"));
}

TEST_F(PeriodicWorker, GoesOnAfterACycleHasThrown) {
    const CPeriodicWorker worker(std::chrono::milliseconds(1), texts, log, [] { throw std::runtime_error("why"); });
    EXPECT_TRUE(lines.wait_for("failed: why", 3));
}

}  // namespace
}  // namespace velk::common
