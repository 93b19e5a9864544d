#include "devicelib/base/log.h"

#include <mutex>
#include <stdexcept>

#include "devicelib/base/task_thread.h"
#include "devicelib/base/version.h"

namespace norv::ruvo {
namespace {

class GlobalLogger {
public:
    // A host may exit while threads still log, or after the system has ended one that held the mutex. The first kind
    // must find no sink, and the second must not make the exit wait.
    ~GlobalLogger() {
        std::shared_ptr<Logger> last;
        if (const std::unique_lock lock(mutex_, std::try_to_lock); lock) {
            last.swap(sink_);
        }
    }

    std::shared_ptr<Logger> get() {
        const std::lock_guard lock(mutex_);
        return sink_;
    }

    /// Returns the old sink, so that it is destroyed outside the lock.
    std::shared_ptr<Logger> exchange(std::shared_ptr<Logger> sink) {
        const std::lock_guard lock(mutex_);
        sink_.swap(sink);
        return sink;
    }

private:
    std::mutex mutex_;
    std::shared_ptr<Logger> sink_;
};

GlobalLogger global_logger;

std::wstring format_message(std::wstring_view format, format_arguments_t arguments) {
    try {
        return vformat_text(format, arguments);
    } catch (const std::runtime_error& error) {
        return format_text(L"{} (cannot be formatted: {})", format, error.what());
    }
}

}  // namespace

void set_logger(std::shared_ptr<Logger> sink) {
    global_logger.exchange(std::move(sink));
    log_information(L"Logging started. RUVO version: {}.{}.{}.{}", ruvo_version[0], ruvo_version[1], ruvo_version[2],
                    ruvo_version[3]);
}

std::shared_ptr<Logger> get_logger() {
    return global_logger.get();
}

void detail::write_log(log_method_t method, std::wstring_view format, format_arguments_t arguments) noexcept {
    try {
        if (const auto sink = get_logger()) {
            ((*sink).*method)(L"[%s]: %s", current_task_name().data(), format_message(format, arguments).c_str());
        }
    } catch (...) {
        // Destructors and the system's callbacks log too, and a failing log has nowhere to report to.
    }
}

}  // namespace norv::ruvo
