/*
 * Runs a child program behind a line-based interface. A reader thread moves the child's output
 * into a queue as it arrives, and callers take lines from there with a time limit, while input and
 * process control go straight to the platform's `Process`. The exit code, once stored, marks the
 * child as finished.
 */
#include "tests/support/child_process.h"

#include <utility>

namespace test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : process_(start(program, arguments)), reader_([this] { collect_output(); }) {}

// Killing comes first: the reader leaves its loop only when the output ends, so joining it while
// the child runs could block forever.
ChildProcess::~ChildProcess() {
    kill();
    reader_.join();
}

bool ChildProcess::write_line(const std::string& line) {
    return !exit_code_ && process_->write(line + "\n");
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !lines_.empty() || output_ended_; });
    // Lines queued before the output ended are still handed out; only an empty queue gives
    // nothing.
    if (lines_.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool ChildProcess::wait_for_line(const std::string& line) {
    // The time limit starts anew with each line, so a child that keeps talking can hold this up
    // for longer.
    while (const auto next = read_line()) {
        if (*next == line) {
            return true;
        }
    }
    return false;
}

int ChildProcess::finish() {
    if (!exit_code_) {
        process_->close_input();
        exit_code_ = process_->wait();
    }
    return *exit_code_;
}

void ChildProcess::kill() {
    if (!exit_code_) {
        process_->terminate();
        finish();
    }
}

void ChildProcess::collect_output() {
    // Lives across reads, since a read may stop mid-line: "ab" followed by "c\n" yields "abc".
    std::string line;
    for (std::string bytes = process_->read(); !bytes.empty(); bytes = process_->read()) {
        const std::lock_guard lock(mutex_);
        for (const char byte : bytes) {
            if (byte == '\n') {
                lines_.push_back(std::exchange(line, {}));
            } else if (byte != '\r') {
                line += byte;
            }
        }
        changed_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    output_ended_ = true;
    changed_.notify_all();
}

}  // namespace test
