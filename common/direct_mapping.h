#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace velk::common {

/// Maps the first `f_nSize` bytes of a named shared-memory object straight from its file. Null when that fails for any
/// reason, or the object is shorter; Boost's own way then finds out what is the matter.
///
/// Each time Boost opens an object on Windows, it first creates its folders and searches them for those of earlier
/// boots. A lock is opened anew in every cycle, so that would be most of what an idle process does.
std::shared_ptr<void> MapDirectly(const std::string& f_strName, std::size_t f_nSize);

}  // namespace velk::common
