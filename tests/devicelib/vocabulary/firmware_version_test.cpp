/*
 * Checks how firmware versions print, compare and parse. Each family has its own text form, and
 * versions of two different families refuse to be compared. The empty version is the exception: it
 * compares with each family in the table and comes before it. It is also what parsing gives for a
 * malformed text, so a failed parse shows through is_valid() and a log line, not through an
 * exception.
 */
#include "devicelib/vocabulary/firmware_version.h"

#include <gmock/gmock.h>

#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

using Version = FirmwareVersion;

TEST(FirmwareVersion, EachFamilyPrintsInItsFormAndComparesOnlyWithItself) {
    // The last check of this test picks rows 0 and 7 by index and expects the same two numbers in
    // the message, so a row inserted before either of them breaks it. Packed values are split by
    // digits: 0x1234 gives 1.23.4 as nibble, byte, nibble, but 12.3.4 as byte, nibble, nibble.
    const std::pair<Version, std::wstring> families[] = {
        {Version::three_part(1, 20, 3), L"1.20.3"},
        {Version::bcd_release(0x1002), L"1002"},
        {Version::four_part_hex(0x1A, 2, 3, 0x4F), L"1A.02.03.4f"},
        {Version::four_part_hex_build(26, 2, 3, 0x4F), L"26.2.3.4f"},
        {Version::four_part(26, 2, 3, 79), L"26.2.3.79"},
        {Version::five_part(1, 2, 3, 4, 50), L"1.2.3.4.50"},
        {Version::three_part_bcd(2, 65535, 75), L"2.65535.75"},
        {Version::three_part_family7(1, 20, 3), L"1.20.3"},
        {Version::three_part_family8(1, 20, 3), L"1.20.3"},
        {Version::three_part_family9(1, 20, 3), L"1.20.3"},
        {Version::nibble_byte_nibble(0x1234), L"1.23.4"},
        {Version::byte_nibble_nibble(0x1234), L"12.3.4"},
        {Version::three_byte(65, 66, 255), L"65.66.255"},
        {Version::nxp("007.010"), L"7.10"},
    };
    for (const auto& [version, text] : families) {
        EXPECT_EQ(version.to_string(), text);
        EXPECT_TRUE(Version() < version && version > Version() && version == Version(version));
        for (const auto& other : families) {
            // Rows are told apart by address, because four of them print 1.20.3 and comparing two
            // different rows throws.
            if (&other.first != &version) {
                EXPECT_THROW(version.compare(other.first), ruvo_exception);
            }
        }
    }
    EXPECT_THAT(test::thrown_by([&] { return families[0].first == families[7].first; }),
                testing::AllOf(testing::StartsWith("1000 FirmwareVersion::"), testing::EndsWith("(0 vs 7)")));
}

TEST(FirmwareVersion, ComparesNumberByNumber) {
    EXPECT_EQ(Version::three_part(1, 10, 0).compare(Version::three_part(1, 9, 9)), 1);
    EXPECT_EQ(Version::five_part(1, 1, 1, 1, 1).compare(Version::five_part(1, 1, 1, 1, 9)), -1);
    // The coded form reads 0x120 as the decimal digits 1, 2 and 0, so it equals 120 and not 288.
    EXPECT_EQ(Version::three_part_bcd(2, 1, 120), Version::three_part_bcd_coded(2, 1, 0x120));
    // A part missing on one side counts as zero, so 1.2.3 equals 1.2.3.0.
    EXPECT_EQ(Version::three_part(1, 2, 3).compare(L"1.2.3.0"), 0);
    EXPECT_LT(Version::three_part(1, 2, 3).compare(L"1.2.10"), 0);
    EXPECT_EQ(Version(), Version());
    // Two empty versions are equal, but an empty version stays below a text even if that text is
    // empty.
    EXPECT_EQ(Version().compare(L""), -1);
}

TEST(FirmwareVersion, ABadTextIsLoggedAndGivesTheEmptyVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "is not valid"},
        {"4", "is not valid"},
        {"4.21.1", "is not valid"},
        {"4.", "is not valid"},
        {".5", "is not valid"},
        {"x4.21", "is not valid"},
        {"70000.1", "major version '70000.1'"},
        {"1.65536", "minor version '1.65536'"},
    };
    // The sink has to exist before the first parse. Taking the lines in each pass lets the check
    // demand exactly one complaint per text.
    test::RecordingSink log;
    for (const auto& [text, complaint] : cases) {
        EXPECT_FALSE(Version::nxp(text).is_valid()) << text;
        EXPECT_THAT(log.lines().take(), testing::ElementsAre(testing::HasSubstr(complaint)));
    }
}

}  // namespace
}  // namespace norv::ruvo
