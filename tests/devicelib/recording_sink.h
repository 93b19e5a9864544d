#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>

#include "devicelib/base/log.h"
#include "devicelib/base/text.h"
#include "devicelib/base/wide_printf.h"
#include "tests/support/recorder.h"

namespace test {

/// Records the device library's log for as long as it lives, in UTF-8 lines such as "error [device-enum]: text".
class RecordingSink {
public:
    RecordingSink() {
        norv::ruvo::set_logger(sink_);
        sink_->lines.take();
    }
    ~RecordingSink() { norv::ruvo::set_logger(nullptr); }

    Recorder<std::string>& lines() { return sink_->lines; }

    bool contains(std::string_view text) const {
        return sink_->lines.count_if([&](const std::string& line) { return line.find(text) != line.npos; }) != 0;
    }

private:
    struct Sink : norv::ruvo::Logger {
        void set_warning_level(warning_level_e) override {}

#define TEST_RECORD_LEVEL(level)                                  \
    void level(const wchar_t* format, ...) override {             \
        std::va_list arguments;                                   \
        va_start(arguments, format);                              \
        std::wstring line;                                        \
        norv::ruvo::format_wide_printf(line, format, arguments);  \
        va_end(arguments);                                        \
        lines.add(#level " " + norv::ruvo::to_utf8_string(line)); \
    }
        TEST_RECORD_LEVEL(trace)
        TEST_RECORD_LEVEL(debug)
        TEST_RECORD_LEVEL(information)
        TEST_RECORD_LEVEL(warning)
        TEST_RECORD_LEVEL(error)
        TEST_RECORD_LEVEL(critical)
#undef TEST_RECORD_LEVEL

        Recorder<std::string> lines;
    };

    const std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

}  // namespace test
