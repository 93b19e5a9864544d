#include "tests/stress/census.h"

namespace stress {

std::string Census::excess_over(const Census& before, const Census& allowance) const {
    std::string text;
    const auto compare = [&](const char* name, size_t Census::*count) {
        if (this->*count > before.*count + allowance.*count) {
            text += std::string(text.empty() ? "leaked: " : ", ") + name + " rose from " +
                    std::to_string(before.*count) + " to " + std::to_string(this->*count);
        }
    };
    compare("threads", &Census::threads);
    compare("handles", &Census::handles);
    compare("views", &Census::views);
    compare("TLS slots", &Census::tls_slots);
    compare("heap bytes", &Census::heap_bytes);
    return text;
}

}  // namespace stress
