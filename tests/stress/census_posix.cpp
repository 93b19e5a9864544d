#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/stress/census.h"

// Both sanitizers have it; GCC does not install its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace stress {
namespace {

size_t count_entries(const char* folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

size_t count_views() {
    size_t views = 0;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        views += line.find(" rw-s ") != std::string::npos;
    }
    return views;
}

}  // namespace

size_t count_threads() {
    return count_entries("/proc/self/task");
}

Census Census::take() {
    return {.threads = count_threads(),
            .handles = count_entries("/proc/self/fd"),
            .views = count_views(),
            .heap_bytes = __sanitizer_get_current_allocated_bytes()};
}

}  // namespace stress
