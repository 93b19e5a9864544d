/*
 * Implements the child process with `posix_spawn` and a Unix socket pair. The parent keeps one
 * end, and the other becomes both standard input and standard output of the child. Shutting down
 * the parent's sending side ends the child's input while its remaining output can still be read.
 */
#include "tests/support/child_process.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>

namespace test {

int current_process_id() {
    return getpid();
}

// One socket serves both directions: unlike a pipe, it can be written without the risk of SIGPIPE.
class ChildProcess::SystemProcess final : public Process {
public:
    // Taken by value because `argv` needs mutable pointers, which point into these strings until
    // the spawn.
    SystemProcess(const std::string& program, std::vector<std::string> arguments) {
        std::string path = std::filesystem::read_symlink("/proc/self/exe").replace_filename(program);
        std::vector<char*> argv{path.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        int ends[2];
        // Close-on-exec keeps both ends out of other programs started by this process. The copies
        // that `dup2` makes lack the flag, so the child keeps just those.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            throw std::system_error(errno, std::generic_category(), "socketpair");
        }
        socket_ = ends[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the child's end, or `recv` would not report the end of
        // output when the child exits.
        close(ends[1]);
        if (error != 0) {
            // A constructor that throws gets no destructor call, so the socket is closed by hand.
            close(socket_);
            throw std::system_error(error, std::generic_category(), "cannot start " + path);
        }
    }

    ~SystemProcess() override { close(socket_); }

    bool write(const std::string& bytes) override {
        return send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    std::string read() override {
        char buffer[4096];
        const ssize_t size = TEMP_FAILURE_RETRY(recv(socket_, buffer, sizeof buffer, 0));
        // An error reads as an empty string, just like the end of output, and so ends the reader's
        // loop.
        return {buffer, size > 0 ? static_cast<std::size_t>(size) : 0};
    }

    void close_input() override { shutdown(socket_, SHUT_WR); }

    void terminate() override { ::kill(pid_, SIGKILL); }

    int wait() override {
        int status = 0;
        TEMP_FAILURE_RETRY(waitpid(pid_, &status, 0));
        // Death by a signal follows the shell's convention: SIGKILL is 9, so a killed child gives
        // 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = 0;
    int socket_ = -1;
};

std::unique_ptr<ChildProcess::Process> ChildProcess::start(const std::string& program,
                                                           const std::vector<std::string>& arguments) {
    return std::make_unique<SystemProcess>(program, arguments);
}

}  // namespace test
