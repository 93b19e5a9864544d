#include "common/direct_mapping.h"

// Here Boost opens an object with a single call, so there is no shorter way.
std::shared_ptr<void> velk::common::MapDirectly(const std::string&, std::size_t) {
    return nullptr;
}
