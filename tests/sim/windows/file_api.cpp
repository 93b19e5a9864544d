/*
 * Stands in for the Win32 file functions where a device interface is concerned, and passes other
 * paths and handles to the real ones. Opening ties a handle to a driver's `File`; reads, writes
 * and controls then go through `start_request`, which hands them to that driver. The driver's
 * completion fills in the caller's OVERLAPPED and sets its event, from which the real
 * `GetOverlappedResult` takes the outcome. Misuse by the caller is recorded as a violation.
 */
#include "tests/sim/windows/file_api.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string_view>

#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

/// The NTSTATUS values that stand for Windows errors one to one.
constexpr ULONG_PTR kWin32ErrorStatus = 0xC0070000;

/// The events of requests. Every `CloseHandle` of the process comes here, also those of the C++ run time and those
/// that outlast the machine, so this has a lock of Windows' own and is never destroyed.
class RequestEvents {
public:
    // The lock lasts as long as the object, so a temporary such as
    // `RequestEvents()->insert(event)` holds it to the end of the statement. It is not recursive:
    // a thread that has one must not create another, nor call `CloseHandle`.
    RequestEvents() { AcquireSRWLockExclusive(&lock_); }
    RequestEvents(const RequestEvents&) = delete;
    ~RequestEvents() { ReleaseSRWLockExclusive(&lock_); }

    // The set is created at first use, under the lock that the constructor has taken.
    std::set<HANDLE>* operator->() const { return events_ != nullptr ? events_ : events_ = new std::set<HANDLE>; }

private:
    static inline SRWLOCK lock_ = SRWLOCK_INIT;
    static inline std::set<HANDLE>* events_ = nullptr;
};

// Runs on whatever thread the driver completes on, perhaps before `start_request` has returned.
// The data and the count are written ahead of the status, because a caller that sees the status
// change may read them at once.
void finish_request(OVERLAPPED& request, void* buffer, DWORD capacity, const Reply& reply) {
    // Windows never cuts a reply without a word; what a driver says instead depends on the request.
    if (reply.data.size() > capacity) {
        machine().calls.violate("the desk", "a driver has answered with more than the buffer holds");
    }
    const size_t received = std::min<size_t>(reply.data.size(), capacity);
    std::copy_n(reply.data.begin(), received, static_cast<uint8_t*>(buffer));
    // This is the count that `GetOverlappedResult` reports. Eight bytes of data give 8, but a
    // reply that sets `needed` to 64 gives 64, whatever was copied.
    request.InternalHigh = reply.needed != 0 ? reply.needed : received + reply.written;

    // Once the status is set, the caller may free the record and close the event; the lock holds the closing back.
    const RequestEvents lock;
    // Read before the status is set, as the record may be gone afterwards.
    const HANDLE event = request.hEvent;
    // ERROR_OPERATION_ABORTED, 995 or 0x3E3, becomes 0xC00703E3, which the system turns back into
    // 995 for the caller.
    std::atomic_ref(request.Internal) = reply.error == ERROR_SUCCESS ? 0 : kWin32ErrorStatus | reply.error;
    SetEvent(event);
}

// Whether a request that succeeds at once may say so. With `AlwaysPends` the caller is told
// ERROR_IO_PENDING even then, and has to fetch the result separately; a failure at once is still
// reported directly.
enum class Success { MayBeImmediate, AlwaysPends };

/// `begin(file, completion)` hands the request to the driver.
template <class Begin>
BOOL start_request(const char* function, HANDLE handle, OVERLAPPED* request, void* buffer, DWORD capacity,
                   Success success, Begin begin) {
    const std::shared_ptr<OpenFile> open = enter_with_file(function, handle);
    if (!open) {
        return FALSE;
    }
    // Resetting also proves that the event is a usable handle. An event left signalled by an
    // earlier request would end the next wait too early.
    if (request == nullptr || request->hEvent == nullptr || !ResetEvent(request->hEvent)) {
        machine().calls.violate(function, "an overlapped file needs an OVERLAPPED with an event");
        return fail_with(ERROR_INVALID_PARAMETER);
    }
    RequestEvents()->insert(request->hEvent);
    // Has to precede `begin`: a driver may complete inside that call, and setting the status later
    // would overwrite its answer.
    request->Internal = STATUS_PENDING;
    request->InternalHigh = 0;

    // The completion holds copies of the pointers, not of what they point to, so the record and
    // the buffer must stay valid until the request ends.
    const File::RequestId id =
        begin(*open->file, [=](const Reply& reply) { finish_request(*request, buffer, capacity, reply); });
    {
        const std::lock_guard lock(open->mutex);
        // The id is known only now, when the request may already be over; cancelling it then is
        // for the driver to answer. A record that is used again replaces its earlier id.
        open->requests[request] = id;
    }

    const ULONG_PTR status = std::atomic_ref(request->Internal);
    if (status == STATUS_PENDING || (status == 0 && success == Success::AlwaysPends)) {
        return fail_with(ERROR_IO_PENDING);
    }
    // The low word is the Windows error again: 0xC00000EA | 0x00070000 yields 0xEA, which is
    // ERROR_MORE_DATA.
    return status == 0 ? TRUE : fail_with(LOWORD(status));
}

Bytes copy_of(const void* data, DWORD size) {
    return {static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size};
}

std::shared_ptr<OpenFile> find_file(const char* function, HANDLE handle) {
    std::shared_ptr<OpenFile> open = machine().files.find(handle);
    if (!open) {
        // INVALID_HANDLE_VALUE, the result of a failed opening, only gets the error; another
        // unknown handle, such as one already closed, is a violation too.
        if (handle != INVALID_HANDLE_VALUE) {
            machine().calls.violate(function, "the handle is not open");
        }
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return open;
}

bool is_interface_path(std::wstring_view path) {
    // The prefix alone would also match long file paths like `\\?\C:\data`; the `#{` before the
    // class GUID tells them apart.
    return path.starts_with(L"\\\\?\\") && path.find(L"#{") != path.npos;
}

DWORD open_interface(const wchar_t* path, OpenFile& open) {
    if (const auto error = machine().calls.enter("CreateFileW")) {
        return *error;
    }
    open.source = machine().tree.find_interface(path);
    if (!open.source) {
        return ERROR_FILE_NOT_FOUND;
    }
    open.file = open.source->driver();
    // A driver that refuses leaves its reason in the last error, so nothing may come between its
    // call and this reading.
    return open.file ? ERROR_SUCCESS : GetLastError();
}

HANDLE WINAPI create_file(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE template_file) {
    if (path == nullptr || !is_interface_path(path)) {
        return original<create_file>(path, access, sharing, security, disposition, flags, template_file);
    }
    if (access != (GENERIC_READ | GENERIC_WRITE) || sharing != (FILE_SHARE_READ | FILE_SHARE_WRITE) ||
        disposition != OPEN_EXISTING || flags != FILE_FLAG_OVERLAPPED) {
        machine().calls.violate("CreateFileW", "a device is opened for shared, overlapped reading and writing");
    }
    auto open = std::make_shared<OpenFile>();
    if (const DWORD error = open_interface(path, *open); error != ERROR_SUCCESS) {
        // Released before the last error is set, since the clean-up could change it.
        open.reset();
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    return machine().files.add(std::move(open));
}

BOOL WINAPI close_handle(HANDLE handle) {
    if (!is_simulated(handle)) {
        // Done before the real closing, after which the system may give the same value to a new
        // event. Taking the lock also waits for a `finish_request` that is about to signal this
        // event. For a handle that is not in the set, nothing is erased.
        RequestEvents()->erase(handle);
        return original<close_handle>(handle);
    }
    // Taken out of the table first, so later calls no longer find it. A call still running on
    // another thread keeps the object alive through its own pointer.
    const std::shared_ptr<OpenFile> open = machine().files.remove(handle);
    if (!open) {
        machine().calls.violate("CloseHandle", "the handle is not open");
        return fail_with(ERROR_INVALID_HANDLE);
    }
    if (open->file->cancel_all()) {
        machine().calls.violate("CloseHandle", "a request was still pending");
    }
    return TRUE;
}

/// Windows 7 needs room for the count even with overlapped I/O, where it is not to be relied on.
void spoil_count(const char* function, DWORD* count) {
    if (count == nullptr) {
        machine().calls.violate(function, "there is no room for the count");
    } else {
        *count = 0;
    }
}

BOOL WINAPI read_file(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD count, LPOVERLAPPED request) {
    if (!is_simulated(handle)) {
        return original<read_file>(handle, buffer, size, count, request);
    }
    spoil_count("ReadFile", count);
    return start_request("ReadFile", handle, request, buffer, size, Success::MayBeImmediate,
                         [&](File& file, File::Completion done) { return file.read(size, std::move(done)); });
}

BOOL WINAPI write_file(HANDLE handle, LPCVOID data, DWORD size, LPDWORD count, LPOVERLAPPED request) {
    if (!is_simulated(handle)) {
        return original<write_file>(handle, data, size, count, request);
    }
    spoil_count("WriteFile", count);
    // A write has no buffer to fill, hence the null and the zero capacity; its count comes from
    // `Reply::written`. The driver sees a temporary copy of the data, and must keep its own if it
    // pends.
    return start_request(
        "WriteFile", handle, request, nullptr, 0, Success::AlwaysPends,
        [&](File& file, File::Completion done) { return file.write(copy_of(data, size), std::move(done)); });
}

BOOL WINAPI device_io_control(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                              LPDWORD count, LPOVERLAPPED request) {
    if (!is_simulated(handle)) {
        return original<device_io_control>(handle, code, in, in_size, out, out_size, count, request);
    }
    return start_request("DeviceIoControl", handle, request, out, out_size, Success::MayBeImmediate,
                         [&](File& file, File::Completion done) {
                             return file.control(code, copy_of(in, in_size), copy_of(out, out_size), std::move(done));
                         });
}

bool cancel_request(OpenFile& open, OVERLAPPED* request) {
    const std::lock_guard lock(open.mutex);
    const auto known = open.requests.find(request);
    // The driver may complete the request inside `cancel`, with this mutex held. That works
    // because `finish_request` does not take it.
    return known != open.requests.end() && open.file->cancel(known->second);
}

BOOL WINAPI cancel_io(HANDLE handle, LPOVERLAPPED request) {
    if (!is_simulated(handle)) {
        return original<cancel_io>(handle, request);
    }
    if (const auto error = machine().calls.enter("CancelIoEx")) {
        return fail_with(*error);
    }
    const std::shared_ptr<OpenFile> open = find_file("CancelIoEx", handle);
    if (!open) {
        return FALSE;
    }
    // Without a record, everything pending on the handle is cancelled. Finding nothing is reported
    // as ERROR_NOT_FOUND.
    const bool found = request != nullptr ? cancel_request(*open, request) : open->file->cancel_all();
    return found ? TRUE : fail_with(ERROR_NOT_FOUND);
}

/// The waiting itself is left to the system, which needs nothing but the record and its event.
bool may_wait(const char* function, HANDLE handle) {
    if (!is_simulated(handle)) {
        return true;
    }
    if (const auto error = machine().calls.enter(function)) {
        return fail_with(*error);
    }
    // Unlike `enter_with_file`, this does not ask whether the device is present, so the results of
    // requests that an unplugging has ended can still be collected.
    return find_file(function, handle) != nullptr;
}

BOOL WINAPI get_result(HANDLE handle, LPOVERLAPPED request, LPDWORD count, BOOL wait) {
    return may_wait("GetOverlappedResult", handle) && original<get_result>(handle, request, count, wait);
}

BOOL WINAPI get_result_ex(HANDLE handle, LPOVERLAPPED request, LPDWORD count, DWORD wait_time, BOOL alertable) {
    return may_wait("GetOverlappedResultEx", handle) &&
           original<get_result_ex>(handle, request, count, wait_time, alertable);
}

}  // namespace

std::shared_ptr<OpenFile> enter_with_file(const char* function, HANDLE handle) {
    std::optional<DWORD> error = machine().calls.enter(function);
    // Looked up even when the call is to fail, so that a bad handle is still recorded. A vanished
    // device overrides the error chosen for the call; with neither, the error set by `find_file`
    // stands.
    std::shared_ptr<OpenFile> open = find_file(function, handle);
    if (open && !open->source->present) {
        error = ERROR_DEVICE_NOT_CONNECTED;
    }
    if (error) {
        SetLastError(*error);
        return nullptr;
    }
    return open;
}

// Relies on `present` having been cleared beforehand. A file that stays open is told again at each
// later call, so `unplug` has to bear repetition.
void unplug_files() {
    for (const auto& [handle, open] : machine().files.all()) {
        if (!open->source->present) {
            open->file->unplug();
        }
    }
}

size_t open_request_events() {
    return RequestEvents()->size();
}

void forget_request_events() {
    // Only empties the record; the events themselves stay open.
    RequestEvents()->clear();
}

std::vector<Hook> file_hooks() {
    return {
        SIM_HOOK(CreateFileW, create_file),
        SIM_HOOK(CloseHandle, close_handle),
        SIM_HOOK(ReadFile, read_file),
        SIM_HOOK(WriteFile, write_file),
        SIM_HOOK(DeviceIoControl, device_io_control),
        SIM_HOOK(CancelIoEx, cancel_io),
        SIM_HOOK(GetOverlappedResult, get_result),
        SIM_HOOK(GetOverlappedResultEx, get_result_ex),
    };
}

}  // namespace sim
