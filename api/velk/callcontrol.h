// Call control for softphones: headsets and busylights show your calls, and the headset's buttons come back as call
// actions. This header is all a host needs.
//
//     using namespace velk::callcontrol::sdk;
//
//     MyLogger logger;      // an ILogger
//     MyListener listener;  // an ICallControlListener
//
//     auto instance = CreateCallControlInstance({"MyPhone", "My Brand", "1.0"}, listener, logger, false);
//     if (auto events = instance->GetSoftphoneEventHandler()) {
//         events->SendLoginEvent();                 // answered by listener.OnLoginStatus(...)
//         events->SendIncomingCallEvent("call-1");  // the headset rings
//         // ... the user answers: listener.OnAcceptCall("call-1") ...
//         events->SendActiveCallEvent("call-1");
//         events->SendEndCallEvent("call-1");
//         events->SendLogoutEvent();
//     }
//     instance.reset();  // before the listener and the logger go
//
// Standard-library types cross this interface, so the host must be built with the same C++ standard library as the DLL.
#pragma once

#include <velk/busylight_settings.h>
#include <velk/listeners.h>
#include <velk/logger.h>
#include <velk/platform.h>
#include <velk/softphone.h>
#include <velk/task_executor.h>
#include <velk/types.h>

#include <memory>

// The names are not decorated, so that a host can also find them with GetProcAddress.
extern "C" {

/// Makes the instance of one softphone; from any thread, but not from DllMain. The caller owns it. Null, with an error
/// in the log, only when the process is out of threads or memory.
///
/// The first instance of a process decides for all whether the library drives the devices itself or through an
/// installed companion application, and whether the device library logs in detail (`f_bVerboseLogging`). The library
/// keeps `f_listener` and `f_logger` by reference; their classes say for how long.
///
/// With a companion application, make one instance at a time: a second one never gets logged in, and destroying either
/// ends the link for both.
std::unique_ptr<velk::callcontrol::sdk::ICallControlInterface> CreateCallControlInstance(
    const velk::callcontrol::sdk::SoftphoneInfoSt& f_stSoftphoneInfo,
    velk::callcontrol::sdk::ICallControlListener& f_listener, velk::callcontrol::sdk::ILogger& f_logger,
    bool f_bVerboseLogging);

/// The same, for a softphone that takes one call action at a time. Where one button press holds or ends a call and
/// accepts another, or swaps two calls, the second action is made only once the softphone has confirmed the first, and
/// is dropped when that takes more than 2.5 seconds. With a companion application it makes no difference.
std::unique_ptr<velk::callcontrol::sdk::ICallControlInterface> CreateCallControlInterfaceWithSequenceHeadsetEvents(
    const velk::callcontrol::sdk::SoftphoneInfoSt& f_stSoftphoneInfo,
    velk::callcontrol::sdk::ICallControlListener& f_listener, velk::callcontrol::sdk::ILogger& f_logger,
    bool f_bVerboseLogging);

/// The same, for a telephony page: a softphone that hears an idle headset's buttons but never takes the headset over.
/// It is never told NotSupported.
std::unique_ptr<velk::callcontrol::sdk::ICallControlInterface> CreateTelephonyPageCallControlInterface(
    const velk::callcontrol::sdk::SoftphoneInfoSt& f_stSoftphoneInfo,
    velk::callcontrol::sdk::ICallControlListener& f_listener, velk::callcontrol::sdk::ILogger& f_logger,
    bool f_bVerboseLogging);

/// Makes the process's one platform interface, which the caller owns and ends with `delete`. While it lives the library
/// drives the devices itself, whatever is installed. `f_bReserved` has no effect.
///
/// Call it before the other factories. While an instance or a platform interface lives it logs an error and returns
/// null. `f_listener` may be called before this returns.
velk::callcontrol::sdk::IPlatformInterface* CreatePlatformInterface(
    velk::callcontrol::sdk::ILogger& f_logger, velk::callcontrol::sdk::IPlatformListener& f_listener, bool f_bReserved);

}  // extern "C"
