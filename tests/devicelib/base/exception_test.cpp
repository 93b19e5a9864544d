/*
 * Checks how Windows error codes become result codes and exception texts, with a recording sink to
 * show which conversions are logged.
 */
#include "devicelib/base/exception.h"

#include <gmock/gmock.h>

#include "tests/devicelib/recording_sink.h"

namespace norv::ruvo {
namespace {

TEST(Exception, ASystemErrorCarriesTheMappedCodeAndBothTexts) {
    // 121 is 0x79, the number at the end of the narrow text.
    const ruvo_system_error error(std::error_code(121, std::system_category()), L"caf\u00e9");
    EXPECT_EQ(error.get_code(), result_e::IoTimedOut);
    EXPECT_TRUE(error.get_message().starts_with(L"ruvo_system_error exception: 'caf\u00e9', OS error message: '"));
    EXPECT_THAT(error.what(), testing::AllOf(testing::HasSubstr("'caf\xc3\xa9'"), testing::EndsWith(" (0x79)'")));
}

TEST(Exception, OnlyAnUnexpectedWindowsErrorIsLogged) {
    test::RecordingSink log;
    EXPECT_EQ(win32_error_to_result(0), result_e::Success);
    EXPECT_EQ(win32_error_to_result(13), result_e::IoError);
    // Gives the same result as 13, but is unexpected and therefore logged, in decimal: 0x80070005
    // is 2147942405.
    EXPECT_EQ(win32_error_to_result(0x80070005), result_e::IoError);
    EXPECT_THAT(log.lines().all(),
                testing::ElementsAre("critical []: PDeviceIO:: unexpected error code 2147942405 - fix in source code"));
}

}  // namespace
}  // namespace norv::ruvo
