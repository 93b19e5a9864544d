#pragma once

namespace velk::common {

/// Sets the error that the system keeps for the calling thread (the last error on Windows, errno elsewhere) to none.
/// For use before a call that reports failure without always setting that error, so that an error found afterwards
/// is the call's own and not an older one.
void ClearLastSystemError() noexcept;

}  // namespace velk::common
