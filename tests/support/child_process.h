#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait.h"

namespace test {

int current_process_id();

/// Another program of this build, driven by lines over its standard input and output. The child should flush each
/// line and end when its input does, so that it never outlives a parent that crashed.
class ChildProcess {
public:
    /// Starts `program`, the name of a target in the running program's folder. Arguments hold no quotes or backslashes.
    /// Throws std::system_error when it cannot be started.
    explicit ChildProcess(const std::string& program, const std::vector<std::string>& arguments = {});

    /// Kills the child if it still runs.
    ~ChildProcess();

    /// Sends one line; false when the child has gone.
    bool write_line(const std::string& line);

    /// The child's next line; nothing when its output has ended or `limit` has passed.
    std::optional<std::string> read_line(std::chrono::milliseconds limit = kPatience);

    /// Skips the child's lines up to and including `line`; false when it does not come.
    [[nodiscard]] bool wait_for_line(const std::string& line);

    /// Ends the child's input, waits for it to exit and returns its exit code.
    int finish();

    /// Ends the child at once, as a crash would, and waits until it has gone.
    void kill();

private:
    /// The system's side: a process with a pipe in each direction.
    class Process {
    public:
        virtual ~Process() = default;
        virtual bool write(const std::string& bytes) = 0;
        /// Blocks until there is output; empty at its end.
        virtual std::string read() = 0;
        virtual void close_input() = 0;
        virtual void terminate() = 0;
        virtual int wait() = 0;
    };
    class SystemProcess;
    static std::unique_ptr<Process> start(const std::string& program, const std::vector<std::string>& arguments);

    void collect_output();

    const std::unique_ptr<Process> process_;
    std::optional<int> exit_code_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    bool output_ended_ = false;
    std::thread reader_;
};

}  // namespace test
