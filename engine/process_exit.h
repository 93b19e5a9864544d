#pragma once

namespace velk::callcontrol::sdk {

/// Whether Windows is running the DLLs' static destructors on its way out of the process. It has killed every other
/// thread by then, in whatever state, so waiting for one or for a lock would hang the host's exit.
bool IsProcessExiting();

}  // namespace velk::callcontrol::sdk
