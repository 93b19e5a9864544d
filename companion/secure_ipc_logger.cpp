#include "companion/secure_ipc_logger.h"

namespace velk_sdk::internal::secure_ipc {

void CSecureIPCLogger::Log(int f_nLevel, const std::string& f_strText) {
    const std::lock_guard l_lock(m_mutex);
    m_log.Log(f_nLevel, f_strText);
}

}  // namespace velk_sdk::internal::secure_ipc
