// A host's own DLL that leaves its instances to its static destructors.

#include <velk/callcontrol.h>

#include "tests/support/recording_listener.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace velk::callcontrol::sdk;

// Statics of one source file are destroyed in reverse order of construction. The instance
// therefore goes first, then the platform, while the listeners and the logger they were given by
// reference still exist.
test::RecordingLogger logger;
test::RecordingListener listener;
test::RecordingPlatformListener platform_listener;
std::unique_ptr<IPlatformInterface> platform;
std::unique_ptr<ICallControlInterface> instance;

}  // namespace

// Returns with the call still ringing and both objects alive. Nothing here logs out or resets
// them, so their destruction is left to the DLL's static destructors.
extern "C" __declspec(dllexport) bool StartRinging() {
    platform.reset(CreatePlatformInterface(logger, platform_listener, false));
    instance = CreateCallControlInstance({"Plugin", "Brand", "1.0"}, listener, logger, false);
    instance->GetSoftphoneEventHandler()->SendLoginEvent();
    instance->GetSoftphoneEventHandler()->SendIncomingCallEvent("c1");
    return platform->GetHeadsetState() == "Active";
}
