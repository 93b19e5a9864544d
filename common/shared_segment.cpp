#include "common/shared_segment.h"

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "common/direct_mapping.h"
#include "common/last_system_error.h"

namespace velk::common {
namespace {

namespace ipc = boost::interprocess;
using Reason = CSharedMemoryError::Reason;

enum class WhenShort { Extend, Refuse };

CSharedMemoryError Translate(const ipc::interprocess_exception& f_error) {
    switch (f_error.get_error_code()) {
    case ipc::already_exists_error:
        return {Reason::AlreadyExists, f_error.what()};
    case ipc::security_error:
        return {Reason::AccessDenied, f_error.what()};
    default:
        return {Reason::Other, f_error.what()};
    }
}

std::shared_ptr<void> Map(ipc::shared_memory_object& f_object, std::size_t f_nSize, WhenShort f_eWhenShort) {
    ipc::offset_t l_nActualSize = 0;
    if (!f_object.get_size(l_nActualSize)) {
        throw CSharedMemoryError(Reason::Other, "the size of the object cannot be read");
    }
    // Never shrink: peers have the object mapped, and a newer one may use bytes behind ours.
    if (l_nActualSize < static_cast<ipc::offset_t>(f_nSize)) {
        if (f_eWhenShort == WhenShort::Refuse) {
            throw CSharedMemoryError(Reason::Unfinished, "the object is shorter than its layout");
        }
        f_object.truncate(static_cast<ipc::offset_t>(f_nSize));
    }
    const auto l_pRegion = std::make_shared<ipc::mapped_region>(f_object, ipc::read_write, 0, f_nSize);
    return {l_pRegion, l_pRegion->get_address()};
}

/// Null when there is no such object.
std::shared_ptr<void> MapExisting(const std::string& f_strName, std::size_t f_nSize, WhenShort f_eWhenShort) {
    if (auto l_pView = MapDirectly(f_strName, f_nSize)) {
        return l_pView;
    }
    try {
        ipc::shared_memory_object l_object(ipc::open_only, f_strName.c_str(), ipc::read_write);
        return Map(l_object, f_nSize, f_eWhenShort);
    } catch (const ipc::interprocess_exception& l_error) {
        if (l_error.get_error_code() == ipc::not_found_error) {
            return nullptr;
        }
        throw Translate(l_error);
    }
}

}  // namespace

std::optional<CSharedSegment> CSharedSegment::Open(const std::string& f_strName, std::size_t f_nSize) {
    if (auto l_pView = MapExisting(f_strName, f_nSize, WhenShort::Extend)) {
        return CSharedSegment(std::move(l_pView));
    }
    return std::nullopt;
}

std::optional<CSharedSegment> CSharedSegment::OpenComplete(const std::string& f_strName, std::size_t f_nSize) {
    if (auto l_pView = MapExisting(f_strName, f_nSize, WhenShort::Refuse)) {
        return CSharedSegment(std::move(l_pView));
    }
    return std::nullopt;
}

CSharedSegment CSharedSegment::Create(const std::string& f_strName, std::size_t f_nSize, SharedAccess f_eAccess) {
    ipc::permissions l_permissions;
    if (f_eAccess == SharedAccess::Everyone) {
        l_permissions.set_unrestricted();
    }
    try {
        ipc::shared_memory_object l_object(ipc::create_only, f_strName.c_str(), ipc::read_write, l_permissions);
        return CSharedSegment(Map(l_object, f_nSize, WhenShort::Extend));
    } catch (const ipc::interprocess_exception& l_error) {
        throw Translate(l_error);
    }
}

CSharedSegment CSharedSegment::CreateOrOpen(const std::string& f_strName, std::size_t f_nSize, SharedAccess f_eAccess) {
    try {
        return Create(f_strName, f_nSize, f_eAccess);
    } catch (const CSharedMemoryError& l_error) {
        if (l_error.GetReason() == Reason::AlreadyExists) {
            if (auto l_segment = Open(f_strName, f_nSize)) {
                return std::move(*l_segment);
            }
        }
        throw;
    }
}

bool CSharedSegment::Remove(const std::string& f_strName) {
    // Boost answers only yes or no, and leaves the reason in the system's last error. On Windows some of its steps fail
    // without setting one, and an older error, such as the "not found" of an earlier open, would pass for the reason.
    ClearLastSystemError();
    if (ipc::shared_memory_object::remove(f_strName.c_str())) {
        return true;
    }
    const ipc::error_info l_error(ipc::system_error_code());
    if (l_error.get_native_error() == 0) {
        throw CSharedMemoryError(Reason::Other, "the object could not be removed, and the system did not say why");
    }
    if (l_error.get_error_code() == ipc::not_found_error) {
        return false;
    }
    throw Translate(ipc::interprocess_exception(l_error));
}

}  // namespace velk::common
