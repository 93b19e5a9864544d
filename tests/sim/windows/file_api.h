#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/sim/windows/device_tree.h"
#include "tests/sim/windows/file.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// What a file handle of the simulation stands for.
struct OpenFile {
    std::shared_ptr<Interface> source;
    std::unique_ptr<File> file;

    std::mutex mutex;
    std::map<OVERLAPPED*, File::RequestId> requests;  ///< The latest one that each record was used for.
};

/// Opening, overlapped requests, cancelling and closing. Calls about other files pass through.
std::vector<Hook> file_hooks();

/// Ends what the drivers of vanished interfaces still hold.
void unplug_files();

/// The events that have been used for a request and not been closed since.
size_t open_request_events();
void forget_request_events();

/// The first step of a function that takes a file handle. Answers with nothing, and sets the last error, when the
/// handle is not open, the device has gone or the call is to fail.
std::shared_ptr<OpenFile> enter_with_file(const char* function, HANDLE handle);

/// The same for a function that only one kind of driver has.
template <class Kind>
std::shared_ptr<Kind> enter_with(const char* function, HANDLE handle) {
    const std::shared_ptr<OpenFile> open = enter_with_file(function, handle);
    Kind* const file = open ? dynamic_cast<Kind*>(open->file.get()) : nullptr;
    if (open && file == nullptr) {
        SetLastError(ERROR_INVALID_FUNCTION);
    }
    return file != nullptr ? std::shared_ptr<Kind>(open, file) : nullptr;
}

}  // namespace sim
