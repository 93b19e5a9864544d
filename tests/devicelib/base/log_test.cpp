/*
 * Checks logging from the formatting of a message to its delivery, together with the two
 * formatters and the deferred call used along the way. Log functions format their arguments with
 * braces and pass the text, led by the thread's name, to one sink shared by the whole process.
 * Sinks receive it in the printf manner and expand it again. The tests swap that shared sink, so
 * the order in which sinks are set, dropped and written to decides what each one hears.
 */
#include "devicelib/base/log.h"

#include <gmock/gmock.h>

#include <array>
#include <stdexcept>

#include "devicelib/base/deferred_call.h"
#include "devicelib/base/result.h"
#include "devicelib/base/task_thread.h"
#include "devicelib/base/wide_printf.h"
#include "tests/devicelib/recording_sink.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::StartsWith;

/// Calls a function for each message of the information level.
struct CallingSink : Logger {
    void set_warning_level(warning_level_e) override {}
    void trace(const wchar_t*, ...) override {}
    void debug(const wchar_t*, ...) override {}
    void warning(const wchar_t*, ...) override {}
    void error(const wchar_t*, ...) override {}
    void critical(const wchar_t*, ...) override {}
    void information(const wchar_t* format, ...) override {
        std::va_list arguments;
        va_start(arguments, format);
        std::wstring line;
        format_wide_printf(line, format, arguments);
        va_end(arguments);
        on_line(line);
    }

    std::function<void(const std::wstring&)> on_line = [](const std::wstring&) {};
    // Declared last and so destroyed first: whatever it calls still finds `on_line` alive.
    deferred_call on_destruction;
};

template <class Out>
auto print(Out& out, const wchar_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // Runs after the return value has been computed, and also when formatting throws.
    const deferred_call end([&] { va_end(arguments); });
    return format_wide_printf(out, format, arguments);
}

TEST(Log, EachLevelReachesItsMethodWithTheThreadsName) {
    test::RecordingSink log;
    log_trace(L"{}", 1);
    // Sinks take a printf format, so this text must reach them as an argument or with its percent
    // signs escaped. Used as the format itself, %s and %n would read arguments that do not exist.
    log_debug(L"100%s %n");
    log_information(L"{}", L"\u00e9\u4e2d");
    log_warning(L"w");
    log_error(L"e");
    // The temporary ends with this statement, and the check below relies on its destructor having
    // waited for the body.
    TaskThread(L"worker").start([] { log_critical(L"c"); });
    EXPECT_THAT(log.lines().all(), ElementsAre("trace []: 1", "debug []: 100%s %n", "information []: \u00e9\u4e2d",
                                               "warning []: w", "error []: e", "critical [worker]: c"));
}

TEST(Log, ANewSinkIsToldTheVersionAndTheOldOneMayLogAsItGoes) {
    std::vector<std::wstring> lines;
    auto old_sink = std::make_shared<CallingSink>();
    old_sink->on_destruction = deferred_call([] { log_information(L"farewell"); });
    set_logger(std::move(old_sink));
    const auto sink = std::make_shared<CallingSink>();
    sink->on_line = [&](const std::wstring& line) { lines.push_back(line); };
    // Drops the last reference to the old sink. Its farewell arrives here ahead of the version
    // line, so the new sink is already in place when the old one is destroyed.
    set_logger(sink);
    set_logger(nullptr);
    log_information(L"lost");
    EXPECT_THAT(lines, ElementsAre(L"[]: farewell", L"[]: Logging started. RUVO version: 26.9.1.10"));
}

TEST(Log, AReplacedSinkLivesUntilItsMessageIsDelivered) {
    bool destroyed = false;
    set_logger(std::make_shared<CallingSink>());
    // The logger holds the only lasting reference to the sink, so replacing the logger can destroy
    // it.
    auto& sink = static_cast<CallingSink&>(*get_logger());
    sink.on_destruction = deferred_call([&] { destroyed = true; });
    sink.on_line = [&](const std::wstring&) {
        // Gives up the logger's reference while the sink is still inside its own method. The
        // logging call must hold another, or the running function would be destroyed under itself.
        set_logger(nullptr);
        EXPECT_FALSE(destroyed);
    };
    log_information(L"last");
    EXPECT_TRUE(destroyed);
}

TEST(Log, NeitherABadFormatNorAThrowingSinkReachesTheCaller) {
    const auto sink = std::make_shared<CallingSink>();
    // Throws for the greeting too, so setting this sink must already contain the exception.
    sink->on_line = [](const std::wstring&) { throw 42; };
    set_logger(sink);

    test::RecordingSink log;
    log_error(L"{} and {}", 1);
    EXPECT_THAT(log.lines().all(), ElementsAre(StartsWith("error []: {} and {} (cannot be formatted: ")));
}

TEST(Format, WritesEveryKindOfArgument) {
    enum class unnamed_e { Three = 3 };
    wchar_t buffer[8] = L"abc";
    const wchar_t* const null = nullptr;

    // The array counts up to its first nul, not for all eight characters.
    EXPECT_EQ(format_text(L"{} {} {} {}", buffer, std::wstring(L"def"), null, L'g'), L"abc def (null) g");
    // Narrow text is read as UTF-8: two bytes make one character, which is padded with two stars
    // to a width of three, and a stray byte becomes the replacement character.
    EXPECT_EQ(format_text(L"{:*>3}|{:.1}|{}", "\xc3\xa9", std::string("xyz"), "\xff"), L"**\u00e9|x|\ufffd");
    // A byte prints as a number, not as the letter A, and the width of six includes the 0x.
    EXPECT_EQ(format_text(L"{} {:#06x} {} {} {:.1f}", std::uint8_t{65}, 0x74, -1L, true, 0.5f),
              L"65 0x0074 -1 true 0.5");
    EXPECT_EQ(format_text(L"{} {} {}", 200ms, 3s, 2min), L"200ms 3s 120s");
    // With an empty specification a result prints its name; with a width or a base it prints its
    // number, 1003 or 0x3eb.
    EXPECT_EQ(format_text(L"{0} {0:} {0:#x} {0:>8} {1} {2}", result_e::DeviceRemoved, result_e{1014}, unnamed_e::Three),
              L"DeviceRemoved DeviceRemoved 0x3eb     1003 (unknown value 1014/0x3f6) 3");

    const std::error_code error(5, std::system_category());
    EXPECT_EQ(format_text(L"{}", error), to_wide_string(error.message()) + L" (0x5)");
}

TEST(WidePrintf, ReadsStringsAsWindowsDoes) {
    std::wstring out;
    // In Windows wide formats %s means wide text and %S narrow text, where standard C reads %s as
    // narrow. %-4.2s cuts abc to two characters and pads them to four; %*d takes its width of 3
    // from the arguments.
    print(out, L"%s|%-4.2s|%ls|%hs|%S|%c|%%s|%*d", L"wide", L"abc", L"long", "narrow", "big", L'\u4e2d', 3, 7);
    EXPECT_EQ(out, L"wide|ab  |long|narrow|big|\u4e2d|%s|  7");

    const std::wstring long_text(5000, L'x');
    print(out, L"%s", long_text.c_str());
    EXPECT_EQ(out, long_text);
}

TEST(WidePrintf, TellsWhenTheTextDoesNotFit) {
    std::array<wchar_t, 4> buffer{};
    EXPECT_EQ(print(buffer, L"%s", L""), 0);
    // Four characters and the nul need five places, so the result is the buffer's size, as it is
    // for any longer text. A result below the size means that the text fits.
    EXPECT_EQ(print(buffer, L"%s", L"abcd"), 4);
    EXPECT_EQ(print(buffer, L"%s", L"abcdefgh"), 4);
    EXPECT_EQ(print(buffer, L"%s", L"abc"), 3);
    EXPECT_STREQ(buffer.data(), L"abc");
}

TEST(DeferredCall, CallsOnceUnlessCancelledAndLogsAnException) {
    test::RecordingSink log;
    int calls = 0;
    {
        deferred_call original([&] { ++calls; });
        const deferred_call moved(std::move(original));
        deferred_call cancelled([&] { calls += 10; });
        cancelled.cancel();
        const deferred_call failing([] { throw std::runtime_error("no luck"); });
        const deferred_call failing_oddly([] { throw 42; });
        // The calls come at the end of the block in reverse order of declaration, so the unknown
        // exception is logged first. An exception leaving a destructor would normally end the
        // program, hence the logging instead.
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(
        log.lines().all(),
        ElementsAre(testing::EndsWith(": unknown exception"),
                    "critical []: ~deferred_call: caught deferred function exception - fix in source code: no luck"));
}

}  // namespace
}  // namespace norv::ruvo
