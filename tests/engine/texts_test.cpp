// The texts that the engine reads and writes.

#include <gmock/gmock.h>

#include <regex>

#include "engine/call_times.h"
#include "engine/installed_versions.h"
#include "engine/presence.h"

namespace wendle {
namespace {

using namespace std::chrono;
using velk::callcontrol::sdk::InstalledVersion;
using velk::callcontrol::sdk::ParseInstalledVersion;

// Lists the texts by length, from the empty one up to `longest`: "ab" and 2 give "", a, b, aa, ab,
// ba, bb. The vector grows during the loop, so it is walked by index; push_back would invalidate
// iterators. The alphabet must not be empty unless `longest` is 0.
std::vector<std::string> AllTexts(const std::string& alphabet, std::size_t longest) {
    std::vector<std::string> texts{""};
    for (std::size_t i = 0; texts[i].size() < longest; ++i) {
        for (const char letter : alphabet) {
            texts.push_back(texts[i] + letter);
        }
    }
    return texts;
}

TEST(Presence, IsCustomExactlyWhenTheExpressionMatches) {
    // The first alternative cannot be followed by a comma, so a match is a comma, a run without
    // commas or spaces, a comma and one more such character.
    const std::regex expression(R"(([^,\s]+$|),([^,\s]+),([^,\s]+))");
    for (const std::string& text : AllTexts("a, \n", 6)) {
        ASSERT_EQ(ParseCustomPresence(text).has_value(), std::regex_search(text, expression)) << '"' << text << '"';
    }
}

TEST(Presence, HasTheFirstThreeFieldsAsItsPartsWhateverItsLength) {
    using testing::FieldsAre;
    using testing::Optional;
    EXPECT_THAT(ParseCustomPresence("At lunch,#102030,2"), Optional(FieldsAre("At lunch", "#102030", "2")));
    EXPECT_THAT(ParseCustomPresence("a,,b,c,d"), Optional(FieldsAre("a", "", "b")));

    // Backtracking regex matchers may recurse for each character, so this length is tried on the
    // parser alone.
    const std::string huge(2'000'000, 'x');
    EXPECT_TRUE(ParseCustomPresence("," + huge + "," + huge));
    EXPECT_FALSE(ParseCustomPresence(huge + "," + huge));
}

TEST(InstalledVersion, IsTakenFromTheFirstMatchOfTheExpression) {
    // Only the leftmost match counts: ".4.7." matches with an empty first group and gives the
    // default, although "4.7." alone gives 4 and 7.
    const std::regex expression(R"((\d*)([.])(\d*)([.]\d*)([.]\d*)?)");
    for (const std::string& text : AllTexts("47.v", 6)) {
        InstalledVersion expected;
        if (std::smatch match; std::regex_search(text, match, expression) && match.length(1) && match.length(3)) {
            expected = {std::stoi(match[1]), std::stoi(match[3])};
        }
        ASSERT_EQ(ParseInstalledVersion(text), expected) << text;
    }
    EXPECT_EQ(ParseInstalledVersion("4.99999999999.0"), InstalledVersion{});
}

TEST(CallTimes, AreWholeSecondsOfUtcInTheLayoutOfAsctime) {
    // The start is 23:59:58.9 and loses its fraction after the subtraction. Cutting both values to
    // whole seconds first would give 59.
    const auto end = sys_days(2024y / March / 1) + 4s + 200ms;
    const CallTimes times = FormatCallTimes(end, 5300ms);
    EXPECT_EQ(times.start, "Thu Feb 29 23:59:58 2024\n");
    EXPECT_EQ(times.end, "Fri Mar 01 00:00:04 2024\n");
}

}  // namespace
}  // namespace wendle
