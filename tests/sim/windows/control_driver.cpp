#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "tests/sim/windows/file.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

/// Takes requests in the order of their arrival and answers each once the device has had its time. A request stays
/// with the driver until it is answered, cancelled or the device goes, as on Windows.
class ControlFile final : public File {
public:
    ControlFile(ControlHandler handler, std::chrono::milliseconds latency)
        : handler_(std::move(handler)), latency_(latency), thread_([this] { run(); }) {}

    ~ControlFile() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            end_all(ERROR_OPERATION_ABORTED);
        }
        wake_.notify_one();
        thread_.join();
    }

    RequestId control(DWORD code, const Bytes& in, const Bytes& out, Completion done) override {
        const std::lock_guard lock(mutex_);
        if (unplugged_) {
            done({ERROR_DEVICE_NOT_CONNECTED});
            return 0;
        }
        const Clock::time_point start = pending_.empty() ? Clock::now() : std::max(Clock::now(), pending_.back().due);
        pending_.push_back({++last_id_, code, in, out, std::move(done), start + latency_});
        wake_.notify_one();
        return last_id_;
    }

    bool cancel(RequestId id) override {
        const std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(pending_.begin(), pending_.end(), [id](const Request& request) { return request.id == id; });
        if (found == pending_.end()) {
            return false;
        }
        found->done({ERROR_OPERATION_ABORTED});
        pending_.erase(found);
        return true;
    }

    bool cancel_all() override {
        const std::lock_guard lock(mutex_);
        return end_all(ERROR_OPERATION_ABORTED);
    }

    void unplug() override {
        const std::lock_guard lock(mutex_);
        unplugged_ = true;
        end_all(ERROR_DEVICE_NOT_CONNECTED);
    }

private:
    struct Request {
        RequestId id;
        DWORD code;
        Bytes in;
        Bytes out;
        Completion done;
        Clock::time_point due;
        bool held = false;  ///< The device keeps it without an answer.
    };

    void run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            const auto next =
                std::find_if(pending_.begin(), pending_.end(), [](const Request& request) { return !request.held; });
            if (next == pending_.end()) {
                wake_.wait(lock);
            } else if (const Clock::time_point due = next->due; Clock::now() < due) {
                // A copy: the request may end while this waits.
                wake_.wait_until(lock, due);
            } else {
                answer(next);
            }
        }
    }

    // The handler runs under the lock, so that a cancel finds the request either pending or over.
    void answer(std::list<Request>::iterator request) {
        const Reply reply = handler_(request->code, request->in, request->out);
        if (reply.error == ERROR_IO_PENDING) {
            request->held = true;
            return;
        }
        request->done(reply);
        pending_.erase(request);
    }

    bool end_all(DWORD error) {
        const bool any = !pending_.empty();
        for (const Request& request : pending_) {
            request.done({error});
        }
        pending_.clear();
        return any;
    }

    const ControlHandler handler_;
    const std::chrono::milliseconds latency_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Request> pending_;
    RequestId last_id_ = 0;
    bool stopping_ = false;
    bool unplugged_ = false;
    std::thread thread_;  // Last, so that it starts when everything else is there.
};

}  // namespace

Reply fitted(Reply reply, size_t capacity, DWORD overflow) {
    if (reply.data.size() <= capacity) {
        return reply;
    }
    if (overflow == ERROR_MORE_DATA) {
        reply.data.resize(capacity);
    } else {
        reply.data.clear();
    }
    reply.error = overflow;
    return reply;
}

Driver control_driver(ControlHandler handler, std::chrono::milliseconds latency) {
    return [handler = std::move(handler), latency] { return std::make_unique<ControlFile>(handler, latency); };
}

}  // namespace sim
