/*
 * Checks the text helpers: conversion between UTF-8 and wide text, character classes, version
 * numbers and checksums. The cases are chosen at the edges, such as embedded nuls, broken
 * sequences and numbers too large for their type, where a plausible shortcut would give another
 * answer.
 */
#include "devicelib/base/text.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "devicelib/base/crc.h"
#include "devicelib/base/version_text.h"

namespace norv::ruvo {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(Text, ConvertsBetweenUtf8AndWideText) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"\xc3\xa9", L"\u00e9"},
        {"\xf0\x9f\x8e\xa7", L"\U0001F3A7"},
        {"a\0b"s, L"a\0b"s},
    };
    for (const auto& [utf8, wide] : cases) {
        EXPECT_EQ(to_utf8_string(wide), utf8);
        EXPECT_EQ(utf8_to_wide_string(utf8), wide);
    }
    EXPECT_EQ(ansi_to_utf8_string("plain"), "plain");
}

TEST(Text, MalformedTextBecomesReplacementCharacters) {
    // 0xC3 opens a two-byte sequence. The z after it does not continue that sequence, so only the
    // opening byte is replaced and the z is kept; at the end of the text the same byte is cut
    // short.
    EXPECT_EQ(utf8_to_wide_string("a\xffz\xc3z\xc3"), L"a\ufffdz\ufffdz\ufffd");
    EXPECT_EQ(to_utf8_string(std::wstring{L'a', wchar_t{0xD800}, L'z'}), "a\xef\xbf\xbdz");
}

TEST(Text, ABufferEndsAtItsFirstNulOrItsLength) {
    EXPECT_EQ(to_wide_string(L"ABC\0DEF", 7), L"ABC");
    EXPECT_EQ(to_wide_string(L"ABCDEF", 4), L"ABCD");
    EXPECT_EQ(to_wide_string(L"ABC", 0), L"");
}

TEST(Text, ClassifiesCharacters) {
    EXPECT_TRUE(is_printable(L"A b~\x01", 4));
    EXPECT_FALSE(is_printable(L"A b~\x01", 5));
    EXPECT_TRUE(is_printable(L"", 0));
    EXPECT_FALSE(is_printable('\n'));
    for (const wchar_t character : L"09AZaz"s) {
        EXPECT_TRUE(is_alnum(character));
    }
    // The first characters are the neighbours of the three ASCII ranges. U+0141 would pass as A if
    // it were cut to its low byte, 0x41.
    for (const wchar_t character : L"/:@[`{_\u00e9\u0141"s) {
        EXPECT_FALSE(is_alnum(character));
    }
    EXPECT_FALSE(is_alnum('\xe9'));
    EXPECT_TRUE(equals_ignoring_case(L"Usb_1", L"uSB_1"));
    EXPECT_FALSE(equals_ignoring_case(L"usb", L"usb1"));
}

std::vector<std::uint16_t> numbers(std::wstring_view text, bool hexadecimal = false) {
    // The old entry must be gone afterwards, not merely followed by the new ones.
    std::vector<std::uint16_t> values{99};
    const std::size_t count = parse_version_numbers(text, values, hexadecimal);
    EXPECT_EQ(count, values.size());
    return values;
}

TEST(VersionText, ReadsNumbersLeniently) {
    EXPECT_THAT(numbers(L"."), ElementsAre());
    EXPECT_THAT(numbers(L".1.. +2.12abc."), ElementsAre(1, 2, 12));
    // Numbers are cut to 16 bits: -1 becomes 65535, and 70000 - 65536 is 4464.
    EXPECT_THAT(numbers(L"-1.70000"), ElementsAre(65535, 4464));
    EXPECT_THAT(numbers(L"0x1f.10", true), ElementsAre(31, 16));
    EXPECT_THAT([] { numbers(L"1.x"); }, ThrowsMessage<std::invalid_argument>(StrEq("invalid stoi argument")));
    EXPECT_THAT([] { numbers(L"2147483648"); }, ThrowsMessage<std::out_of_range>(StrEq("stoi argument out of range")));
}

TEST(VersionText, ComparesNumberByNumber) {
    EXPECT_EQ(compare_version_strings(L"1.2", L"1.2.0"), 0);
    // The result is the first difference, with a missing number counting as 0: 0 - 3 is -3.
    EXPECT_EQ(compare_version_strings(L"1.2", L"1.2.3"), -3);
    EXPECT_EQ(compare_version_strings(L"1.10", L"1.9"), 1);
    // The letter makes both texts hexadecimal, so this is 16 - 10. Without a letter, as above, 10
    // stays ten.
    EXPECT_EQ(compare_version_strings(L"1.10", L"1.a"), 6);
}

TEST(Crc, GivesTheCheckValues) {
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(digits), 0xFB);
    EXPECT_EQ(crc16(digits), 0x31C3);
    EXPECT_EQ(crc32(digits), 0xCBF43926);
    // Without input the start value of 0xFF is left as it is.
    EXPECT_EQ(crc8({}), 0xFF);
    EXPECT_EQ(crc32({}), 0u);
}

}  // namespace
}  // namespace norv::ruvo
