/*
 * Runs the held function on destruction and logs what it throws, because an exception leaving the
 * destructor would terminate the program.
 */
#include "devicelib/base/deferred_call.h"

#include <exception>

#include "devicelib/base/log.h"

namespace norv::ruvo {

deferred_call::~deferred_call() {
    constexpr std::wstring_view complaint =
        L"~deferred_call: caught deferred function exception - fix in source code: {}";
    try {
        // Empty after default construction, a move or cancel.
        if (function_) {
            function_();
        }
    } catch (const std::exception& error) {
        log_critical(complaint, error.what());
    } catch (...) {
        log_critical(complaint, L"unknown exception");
    }
}

}  // namespace norv::ruvo
