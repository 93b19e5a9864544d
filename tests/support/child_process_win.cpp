/*
 * Implements the child process with `CreateProcessW` and two anonymous pipes, one for each
 * direction. The constructor lets the child inherit its two pipe ends, then keeps the opposite
 * ends and the process handle. Closing the input handle ends the child's input, and a failing read
 * marks the end of its output.
 */
#include "tests/support/child_process.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace test {
namespace {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, CloseHandleDeleter>;

// Call it straight after the failure, since a later system call may replace the last error.
[[noreturn]] void throw_last_error(const std::string& what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Without security attributes neither end is inheritable; the constructor below opens up just the
// ends meant for the child.
struct Pipe {
    Pipe() {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!CreatePipe(&read, &write, nullptr, 1 << 16)) {
            throw_last_error("CreatePipe");
        }
        read_end.reset(read);
        write_end.reset(write);
    }
    Handle read_end;
    Handle write_end;
};

// Quotes each part so that spaces survive: an argument `a b` becomes `"a b"`. Characters are
// widened one by one, which suits ASCII arguments.
std::wstring command_line(const std::string& program, const std::vector<std::string>& arguments) {
    wchar_t own_path[4096];
    GetModuleFileNameW(nullptr, own_path, static_cast<DWORD>(std::size(own_path)));
    std::wstring line = L'"' + std::filesystem::path(own_path).replace_filename(program + ".exe").wstring() + L'"';
    for (const std::string& argument : arguments) {
        line += L" \"" + std::wstring(argument.begin(), argument.end()) + L'"';
    }
    return line;
}

}  // namespace

int current_process_id() {
    return static_cast<int>(GetCurrentProcessId());
}

class ChildProcess::SystemProcess final : public Process {
public:
    SystemProcess(const std::string& program, const std::vector<std::string>& arguments) {
        // A child started meanwhile by another thread would inherit this one's pipe ends and keep them open.
        static std::mutex one_at_a_time;
        // Declared before the pipes and so released after them: the child's inheritable ends are
        // closed again before another child can start.
        const std::lock_guard lock(one_at_a_time);

        Pipe input;
        Pipe output;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.read_end.get();
        startup.hStdOutput = output.write_end.get();
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // The parent's ends stay private. A child that inherited the write end of its own input
        // would never see that input end.
        SetHandleInformation(startup.hStdInput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        SetHandleInformation(startup.hStdOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

        std::wstring line = command_line(program, arguments);
        PROCESS_INFORMATION started{};
        // The command line is passed as a mutable buffer because `CreateProcessW` may modify it.
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
            throw_last_error("cannot start " + program);
        }
        CloseHandle(started.hThread);
        process_.reset(started.hProcess);
        // Only the parent's ends are kept. The child's ends close with the local pipes, so once
        // the child is gone no writer is left here and reading stops.
        input_ = std::move(input.write_end);
        output_ = std::move(output.read_end);
    }

    bool write(const std::string& bytes) override {
        DWORD written = 0;
        return WriteFile(input_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

    std::string read() override {
        char buffer[4096];
        DWORD size = 0;
        // A broken pipe makes `ReadFile` fail, which becomes the empty string that means the end.
        return {buffer, ReadFile(output_.get(), buffer, sizeof buffer, &size, nullptr) ? size : 0};
    }

    void close_input() override { input_.reset(); }

    // The same code that the POSIX side reports for SIGKILL, 128 + 9.
    void terminate() override { TerminateProcess(process_.get(), 137); }

    int wait() override {
        DWORD code = 0;
        // The open handle keeps the exit code available even when the process ended long before.
        WaitForSingleObject(process_.get(), INFINITE);
        GetExitCodeProcess(process_.get(), &code);
        return static_cast<int>(code);
    }

private:
    Handle process_;
    Handle input_;
    Handle output_;
};

std::unique_ptr<ChildProcess::Process> ChildProcess::start(const std::string& program,
                                                           const std::vector<std::string>& arguments) {
    return std::make_unique<SystemProcess>(program, arguments);
}

}  // namespace test
