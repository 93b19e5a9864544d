// Tells an application whether other programs of the maker are running that may hold the same devices. Their names are
// build settings. What cannot be found out counts as not running.
#pragma once

#include <optional>
#include <string>

namespace norv::ruvo {

/// True when no conflicting service or tool runs; `message` is replaced by one line for each that does.
///
/// When `own_name` is one of the tools, the calling process counts as that tool until it ends, for later calls of its
/// own too: call this once, at start-up.
bool check_other_applications(const std::wstring& own_name, std::wstring& message);

/// Appends a line to `message` for each of the maker's services that is in any state but stopped.
bool is_any_service_running(std::wstring& message);

/// Whether the tool of this name runs. If it does not and `keep_own` is set, the calling process becomes that tool.
bool is_named_mutex_held(const std::wstring& name, bool keep_own);

/// Nothing when the variable does not exist or its value has 200 characters or more.
std::optional<std::wstring> get_environment_variable(const wchar_t* name);

}  // namespace norv::ruvo
