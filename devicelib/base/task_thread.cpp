#include "devicelib/base/task_thread.h"

#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace norv::ruvo {
namespace {

/// One execution of a body, owned by the thread that executes it.
struct Run {
    const void* started_by = nullptr;
    std::wstring name;
    TaskThread::Body body;
};

thread_local const Run* current_run = nullptr;

struct Worker {
    std::thread thread;
    std::weak_ptr<const Run> run;  ///< Expires as the thread ends.
};

/// The threads that have let go of their `TaskThread`. They are kept joinable, because nothing but a join tells when a
/// thread has executed its last instruction in this library.
class DetachedWorkers {
public:
    // Only a host that exits without shutting the library down leaves any.
    ~DetachedWorkers() {
        if (const std::unique_lock lock(mutex_, std::try_to_lock); lock) {
            for (; !workers_.empty(); workers_.pop_front()) {
                workers_.front().thread.detach();
            }
        }
    }

    void adopt(Worker worker) {
        const std::lock_guard lock(mutex_);
        // Keeps the list short however many devices come and go.
        workers_.remove_if([](Worker& earlier) {
            const bool ended = earlier.run.expired();
            if (ended) {
                earlier.thread.join();
            }
            return ended;
        });
        workers_.push_back(std::move(worker));
    }

    void join_all() {
        // A thread may still release another before it ends.
        for (auto workers = take_all(); !workers.empty(); workers = take_all()) {
            for (Worker& worker : workers) {
                worker.thread.join();
            }
        }
    }

private:
    std::list<Worker> take_all() {
        const std::lock_guard lock(mutex_);
        return std::exchange(workers_, {});
    }

    std::mutex mutex_;
    std::list<Worker> workers_;
};

DetachedWorkers detached_workers;

}  // namespace

std::wstring_view current_task_name() noexcept {
    return current_run != nullptr ? std::wstring_view(current_run->name) : L"";
}

class TaskThread::Control : public std::enable_shared_from_this<Control> {
public:
    Control(std::wstring name, std::shared_ptr<SyncToken> token) : name_(std::move(name)), token_(std::move(token)) {}

    void rename(std::wstring name) {
        const auto lock = token_->lock();
        name_ = std::move(name);
    }

    bool start(Body& body) {
        const auto self = shared_from_this();
        const auto run = std::make_shared<Run>();
        auto lock = token_->lock();
        while (state_ != State::Idle) {
            if (state_ == State::Running || !join(lock)) {
                return false;
            }
        }
        token_->reset_stop();
        *run = {this, name_, std::move(body)};
        worker_ = {std::thread([self, run] { self->execute(*run); }), run};
        thread_id_ = worker_.thread.get_id();
        state_ = State::Running;
        return true;
    }

    void request_stop() {
        const auto lock = token_->lock();
        request_stop_locked();
    }

    void stop() {
        const auto self = shared_from_this();
        auto lock = token_->lock();
        request_stop_locked();
        join(lock);
    }

    void join() {
        const auto self = shared_from_this();
        auto lock = token_->lock();
        join(lock);
    }

    bool stop_requested() const {
        const auto lock = token_->lock();
        return !may_run();
    }

    bool wait_for_stop(std::chrono::milliseconds timeout) const {
        const auto deadline = SyncToken::deadline_after(timeout);
        auto lock = token_->lock();
        while (may_run() && !token_->stop_requested()) {
            if (SyncToken::clock::now() >= deadline) {
                return false;
            }
            token_->wait(lock, deadline);
        }
        return true;
    }

    bool is_active() const {
        const auto lock = token_->lock();
        return state_ != State::Idle;
    }

private:
    enum class State { Idle, Running, Stopping, Joining };

    void execute(Run& run) noexcept {
        current_run = &run;
        try {
            run.body();
        } catch (...) {
            // The owner finds the thread stopped; the host's process must not pay for it.
        }
        // What the body captured may be the last reference to the owner, whose destructor takes the lock.
        run.body = nullptr;

        const auto lock = token_->lock();
        if (state_ == State::Running && on_own_thread()) {
            enter(State::Stopping);
        }
        current_run = nullptr;
    }

    // The functions below are called with the lock held.

    bool on_own_thread() const { return thread_id_ == std::this_thread::get_id(); }

    /// A body that has stopped itself stays stopped, even when a successor has been started since.
    bool may_run() const {
        const bool superseded = current_run != nullptr && current_run->started_by == this && !on_own_thread();
        return state_ == State::Running && !superseded;
    }

    void enter(State state) {
        state_ = state;
        if (state == State::Idle) {
            thread_id_ = {};
        }
        token_->notify_all();
    }

    void request_stop_locked() {
        if (state_ == State::Running) {
            state_ = State::Stopping;
            token_->request_stop();
        }
    }

    /// Releases the lock while it waits. False when the caller is the very thread that another is joining.
    bool join(SyncToken::lock_t& lock) {
        if (state_ == State::Idle) {
            return true;
        }
        if (state_ == State::Joining) {
            if (on_own_thread()) {
                return false;
            }
            while (state_ == State::Joining) {
                token_->wait(lock);
            }
            return true;
        }
        if (on_own_thread()) {
            detached_workers.adopt(std::move(worker_));
        } else {
            std::thread thread = std::move(worker_.thread);
            enter(State::Joining);
            lock.unlock();
            thread.join();
            lock.lock();
        }
        enter(State::Idle);
        return true;
    }

    std::wstring name_;
    Worker worker_;
    std::thread::id thread_id_;  ///< Known until the join is over, unlike that of `worker_`.
    const std::shared_ptr<SyncToken> token_;
    State state_ = State::Idle;
};

TaskThread::TaskThread(std::wstring name) : TaskThread(std::move(name), std::make_shared<SyncToken>()) {}

TaskThread::TaskThread(std::wstring name, std::shared_ptr<SyncToken> token)
    : control_(std::make_shared<Control>(std::move(name), std::move(token))) {}

TaskThread::~TaskThread() {
    stop();
}

bool TaskThread::start(Body&& body) {
    return control_->start(body);
}

bool TaskThread::start(Body&& body, std::wstring name) {
    control_->rename(std::move(name));
    return control_->start(body);
}

void TaskThread::request_stop() {
    control_->request_stop();
}

void TaskThread::stop() {
    control_->stop();
}

void TaskThread::join() {
    control_->join();
}

bool TaskThread::stop_requested() const {
    return control_->stop_requested();
}

bool TaskThread::wait_for_stop(std::chrono::milliseconds timeout) const {
    return control_->wait_for_stop(timeout);
}

bool TaskThread::is_active() const {
    return control_->is_active();
}

void TaskThread::join_detached_threads() {
    if (current_run == nullptr) {
        detached_workers.join_all();
    }
}

}  // namespace norv::ruvo
