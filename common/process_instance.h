#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace velk::common {

/// The static slot behind a `GetInstance`. An object that is still in it when the process ends is left alone: its
/// destructor would wait for threads, and call a logger, that are gone by then.
template <class T>
class ProcessInstance {
public:
    constexpr ProcessInstance() : m_pInstance() {}
    ~ProcessInstance() {}

    /// The object in the slot; `f_create` returns a new one when there is none.
    template <class Create>
    std::shared_ptr<T> GetOrCreate(const Create& f_create) {
        const std::lock_guard l_lock(m_mutex);
        if (!m_pInstance) {
            m_pInstance = f_create();
        }
        return m_pInstance;
    }

    /// Empties the slot, unless a successor of `f_instance` has it already. Returns the reference that it gave up.
    std::shared_ptr<T> Forget(const T& f_instance) {
        const std::lock_guard l_lock(m_mutex);
        return m_pInstance.get() == &f_instance ? std::move(m_pInstance) : nullptr;
    }

private:
    std::mutex m_mutex;
    union {
        std::shared_ptr<T> m_pInstance;
    };
};

}  // namespace velk::common
