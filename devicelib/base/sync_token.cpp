#include "devicelib/base/sync_token.h"

#include <algorithm>

namespace norv::ruvo {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

SyncToken::clock::time_point SyncToken::deadline_after(milliseconds delay) noexcept {
    const auto now = clock::now();
    const auto longest = std::chrono::floor<milliseconds>(clock::time_point::max() - now);
    return delay >= longest ? clock::time_point::max() : now + std::max(delay, 0ms);
}

void SyncToken::wait(lock_t& lock, clock::time_point deadline) {
    if (deadline == clock::time_point::max()) {
        condition_.wait(lock);
        return;
    }
    // Windows waits in whole milliseconds, so a shorter wait would spin, and a distant deadline would overflow.
    const auto remaining = std::chrono::ceil<milliseconds>(deadline - clock::now());
    condition_.wait_for(lock, std::min<milliseconds>(remaining, 24h));
}

void SyncToken::request_stop() noexcept {
    stop_ = true;
    notify_all();
}

}  // namespace norv::ruvo
