#include "companion/secure_ipc_logger.h"

#include <gtest/gtest.h>

#include "tests/support/recording_logger.h"

namespace {

using velk_sdk::internal::secure_ipc::CSecureIPCLogger;

TEST(SecureIPCLogger, PassesTheFourLevelsAndMakesAnyOtherAnError) {
    test::RecordingLogger log;
    CSecureIPCLogger logger(&log);
    const std::pair<int, int> kLevels[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}};
    for (const auto& [given, passed] : kLevels) {
        const std::string text = "at level " + std::to_string(given);
        logger.Log(given, text);
        EXPECT_TRUE(log.has(text, passed)) << log.dump();
    }
    CSecureIPCLogger(nullptr).Log(1, "nowhere");
}

}  // namespace
