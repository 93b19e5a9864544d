// The DLL's four entry points. No exception leaves them.

#include <velk/callcontrol.h>

#include "engine/call_control_interface.h"
#include "engine/host_logger.h"
#include "engine/platform_interface.h"

using namespace velk::callcontrol::sdk;

namespace {

template <class Factory>
auto CreateOrLog(ILogger& f_logger, Factory f_factory) {
    CHostLogger l_logger(&f_logger);
    decltype(f_factory()) l_pCreated;
    LogFailureOf(velk::common::HostLog(&l_logger),
                 "Unable to create the interface: ", [&] { l_pCreated = f_factory(); });
    return l_pCreated;
}

std::unique_ptr<ICallControlInterface> CreateInstance(const SoftphoneInfoSt& f_stSoftphoneInfo,
                                                      ICallControlListener& f_listener, ILogger& f_logger,
                                                      const InstanceOptions& f_options) {
    return CreateOrLog(f_logger, [&] {
        return std::make_unique<CCallControlInterface>(f_stSoftphoneInfo, &f_listener, &f_logger, f_options);
    });
}

}  // namespace

std::unique_ptr<ICallControlInterface> CreateCallControlInstance(const SoftphoneInfoSt& f_stSoftphoneInfo,
                                                                 ICallControlListener& f_listener, ILogger& f_logger,
                                                                 bool f_bVerboseLogging) {
    return CreateInstance(f_stSoftphoneInfo, f_listener, f_logger, {.m_bVerboseLogging = f_bVerboseLogging});
}

std::unique_ptr<ICallControlInterface> CreateCallControlInterfaceWithSequenceHeadsetEvents(
    const SoftphoneInfoSt& f_stSoftphoneInfo, ICallControlListener& f_listener, ILogger& f_logger,
    bool f_bVerboseLogging) {
    return CreateInstance(f_stSoftphoneInfo, f_listener, f_logger,
                          {.m_bVerboseLogging = f_bVerboseLogging, .m_bSequenceHeadsetEvents = true});
}

std::unique_ptr<ICallControlInterface> CreateTelephonyPageCallControlInterface(const SoftphoneInfoSt& f_stSoftphoneInfo,
                                                                               ICallControlListener& f_listener,
                                                                               ILogger& f_logger,
                                                                               bool f_bVerboseLogging) {
    return CreateInstance(f_stSoftphoneInfo, f_listener, f_logger,
                          {.m_bVerboseLogging = f_bVerboseLogging, .m_bTelephonyPage = true});
}

IPlatformInterface* CreatePlatformInterface(ILogger& f_logger, IPlatformListener& f_listener, bool /*f_bReserved*/) {
    return CreateOrLog(f_logger, [&] { return CPlatformInterface::Create(f_logger, f_listener); }).release();
}
