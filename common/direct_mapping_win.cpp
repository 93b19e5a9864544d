/*
 * Opens the file behind a shared-memory object, checks its size and maps it for reading and
 * writing, turning Boost's exceptions into null.
 */
#include "common/direct_mapping.h"

#include <boost/interprocess/detail/shared_dir_helpers.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

namespace velk::common {

std::shared_ptr<void> MapDirectly(const std::string& f_strName, std::size_t f_nSize) {
    namespace ipc = boost::interprocess;
    try {
        std::string l_strPath;
        // Creates nothing: if the object does not exist, `file_mapping` throws and the result is
        // null.
        ipc::ipcdetail::shared_filepath(f_strName.c_str(), l_strPath);
        const ipc::file_mapping l_file(l_strPath.c_str(), ipc::read_write);

        ipc::offset_t l_nActualSize = 0;
        if (!ipc::ipcdetail::get_file_size(l_file.get_mapping_handle().handle, l_nActualSize) ||
            l_nActualSize < static_cast<ipc::offset_t>(f_nSize)) {
            return nullptr;
        }
        const auto l_pRegion = std::make_shared<ipc::mapped_region>(l_file, ipc::read_write, 0, f_nSize);
        // Points at the mapped bytes but owns the region, which is unmapped with the last copy.
        return {l_pRegion, l_pRegion->get_address()};
    } catch (const ipc::interprocess_exception&) {
        return nullptr;
    }
}

}  // namespace velk::common
