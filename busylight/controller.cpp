/*
 * Turns the softphones' states into one light state and writes it to the busylights that have been
 * added. `WriteToBLDevice` is the usual path: it derives the final state, tells the platform
 * listener, composes colour, pattern and ring from the configuration, and passes the result to
 * `SetBLDevice`, which goes through the devices. Device upgrades and switching off call
 * `SetBLDevice` directly. The listener may call back into the controller in the middle of a write,
 * so `m_nWriteCount` shows the outer write that it has been overtaken.
 */
#include "busylight/controller.h"

#include "busylight/config_values.h"
#include "busylight/device.h"
#include "common/process_instance.h"
#include "devicelib/base/exception.h"
#include "devicelib/base/text.h"
#include "devicelib/model/device.h"

namespace velk_sdk::busylight {
namespace {

using norv::ruvo::busylight_state_t;
using RingState = busylight_state_t::ring_state_e;

constexpr int kHeadsetUpgrade = 2;

velk::common::ProcessInstance<CBLController> s_instance;

constexpr busylight_state_t SilentBlack(BLLedPattern f_ePattern) {
    busylight_state_t l_state;
    l_state.led_pattern = f_ePattern;
    l_state.ring_volume = BLRingVolume::Medium;
    return l_state;
}

template <typename Enum>
std::string Number(Enum f_eValue) {
    return std::to_string(static_cast<int>(f_eValue));
}

}  // namespace

std::shared_ptr<CBLController> CBLController::GetInstance(std::shared_ptr<IBusyLightLogger> f_pLogger,
                                                          bool f_bForceStandalone,
                                                          std::shared_ptr<TaskExecutor> f_pTaskExecutor) {
    return s_instance.GetOrCreate(
        [&] { return Create(std::move(f_pLogger), !f_bForceStandalone, std::move(f_pTaskExecutor)); });
}

std::shared_ptr<CBLController> CBLController::Create(std::shared_ptr<IBusyLightLogger> f_pLogger,
                                                     bool f_bUseSharedMemory,
                                                     std::shared_ptr<TaskExecutor> f_pTaskExecutor, BLTiming f_timing) {
    // Not `make_shared`, which cannot reach the private constructor.
    std::shared_ptr<CBLController> l_pController(
        new CBLController(std::move(f_pLogger), f_bUseSharedMemory, std::move(f_pTaskExecutor), std::move(f_timing)));
    // Not in the constructor: the table's thread refers to the controller weakly, which takes an owner.
    if (f_bUseSharedMemory) {
        l_pController->OpenSharedTable();
    }
    return l_pController;
}

CBLController::CBLController(std::shared_ptr<IBusyLightLogger> f_pLogger, bool f_bUseSharedMemory,
                             std::shared_ptr<TaskExecutor> f_pTaskExecutor, BLTiming f_timing)
    : m_pLogger(std::move(f_pLogger)),
      m_pTaskExecutor(std::move(f_pTaskExecutor)),
      m_pConfig(std::make_shared<BLConfigValues>()),
      m_bUseSharedMemory(f_bUseSharedMemory),
      m_timing(std::move(f_timing)) {
    SetDefaultConfiguration();
}

CBLController::~CBLController() {
    // These own the threads, which use the other members.
    m_tableBook.Close();
    // Declared first, this map would otherwise be destroyed last, after the logger and the
    // configuration that its threads may still use.
    m_mapSoftphoneStates.clear();
}

void CBLController::ResetBLController() {
    // Keeps the object alive to the end of the call, even if `Forget` gives up the last other
    // share.
    const auto l_pSelf = shared_from_this();
    Log(LogLevel::Info, "[ResetBLController]Reset Busylight Instance");
    CloseSharedTable();
    m_strFinalState.clear();
    m_bRingtonePreview = false;
    m_bSoftphoneIntegration = true;
    m_bStoodDown = true;
    ++m_nWriteCount;  // Called from the listener, it settles the lights itself: a write under way must not follow.

    Log(LogLevel::Info,
        "Set busylight to offline when there is no softphone loggedIn: " + std::to_string(m_mapSoftphoneStates.size()));
    if (m_mapSoftphoneStates.empty()) {
        SwitchLightsOff();
    } else if (!m_bUseSharedMemory) {
        // Only in local mode are all entries this process's own. With the shared table the map can
        // hold softphones of other processes, which have no reason to be logged out. Neither case
        // switches the lights off here.
        for (const auto& [l_strName, l_pEntry] : m_mapSoftphoneStates) {
            Log(LogLevel::Warning, "[ResetBLController] Softphone not loggedOut: " + l_strName);
        }
    }
    m_mapSoftphoneStates.clear();
    s_instance.Forget(*this);
}

bool CBLController::SetDefaultSoftphone(const std::string& f_strSoftphone) {
    // The listener, called during the write, may release the controller, and `WriteToBLDevice`
    // still reads members after that.
    const auto l_pSelf = shared_from_this();
    m_strDefaultSoftphone = f_strSoftphone;
    m_strCurrentSoftphone = f_strSoftphone;
    Log(LogLevel::Info, "[SetDefaultSoftphone] New default softphone " + f_strSoftphone);
    return WriteToBLDevice();
}

// While the flag is set, `WriteToBLDevice` returns before it derives or writes anything, so what
// is shown here stays until the call that ends the upgrade writes the softphones' state again.
// Types 0 and 1 turn the LED off, type 2 shows steady yellow, and other types keep the default
// colour with the pattern On.
bool CBLController::ProcessDeviceUpgrade(int f_nDeviceType, bool f_bInProgress) {
    const auto l_pSelf = shared_from_this();
    m_bDeviceUpgradeInProgress = f_bInProgress;
    m_nUpgradeDeviceType = f_nDeviceType;
    if (!f_bInProgress) {
        return WriteToBLDevice();
    }

    const std::string l_strText = "[ProcessDeviceUpgrade] Device upgrade is inprogress with upgrade state: ";
    LightState l_state = SilentBlack(BLLedPattern::On);
    if (f_nDeviceType == 0 || f_nDeviceType == 1) {
        Log(LogLevel::Info, l_strText + "1");
        l_state.led_pattern = BLLedPattern::Off;
    } else if (f_nDeviceType == kHeadsetUpgrade) {
        Log(LogLevel::Info, l_strText + "2");
        ApplyColor(l_state, "#FFFF00");
    }
    return SetBLDevice(l_state);
}

// Gives the notification or presence, not `m_strFinalState`: during a call the lights may show a
// call state that is not returned here. The reference receives the softphone that the state
// belongs to.
std::string CBLController::GetState(std::string& f_strSoftphone) {
    f_strSoftphone = m_strCurrentSoftphone;
    return m_strCurrentState;
}

void CBLController::AddPlatformListener(velk::callcontrol::sdk::IPlatformListener* f_pListener) {
    if (f_pListener == nullptr) {
        Log(LogLevel::Error, "[AddPlatformListener]Invalid Platform Listener");
        return;
    }
    Log(LogLevel::Info, "[AddPlatformListener]Add Platform Listener");
    // Not owned: the listener must live until it is removed or replaced. A second listener takes
    // the place of the first, while a null one, refused above, leaves it in force.
    m_pPlatformListener = f_pListener;
}

void CBLController::RemovePlatformListener() {
    if (m_pPlatformListener == nullptr) {
        Log(LogLevel::Info, "[RemovePlatformListener] Attempte to remove invalid Platform Listener");
        return;
    }
    Log(LogLevel::Info, "[RemovePlatformListener] Remove Platform Listener");
    m_pPlatformListener = nullptr;
}

void CBLController::AddDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    const auto l_pSelf = shared_from_this();
    const std::string l_strId = norv::ruvo::to_utf8_string(f_pDevice->get_instance_id());
    Log(LogLevel::Info, "Instance Id: " + l_strId);
    try {
        // An id that is already known keeps its present `CBLDevice`. The interface is created
        // before the map is touched, so if that throws, no entry is added. The device gets a plain
        // pointer to the logger, which the controller keeps alive.
        m_mapBLDevices.try_emplace(
            l_strId, std::make_shared<CBLDevice>(f_pDevice->create_busylight_interface(), m_pLogger.get()));
        // The light is in the map by now, so the next write reaches it.
        if (m_bStoodDown) {
            return;
        }
        // Repeats the upgrade's display, so that a light plugged in meanwhile shows the same as
        // the others.
        if (m_bDeviceUpgradeInProgress) {
            ProcessDeviceUpgrade(m_nUpgradeDeviceType, true);
        } else if (!m_bUseSharedMemory) {
            WriteToBLDevice();
        } else if (m_tableBook.HasMergedList()) {
            // Reads the table first, so that the new light does not start with an outdated state.
            // Without a merged list nothing is written: the light waits for the first one.
            CatchUpWithSharedTable();
            WriteToBLDevice();
        }
    } catch (const norv::ruvo::ruvo_exception& l_error) {
        Log(LogLevel::Error, std::string("Caught RUVO exception: ") + l_error.what());
        Log(LogLevel::Error, "Ignoring device: " + l_strId);
    }
}

void CBLController::RemoveDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) {
    const std::string l_strId = norv::ruvo::to_utf8_string(f_pDevice->get_instance_id());
    Log(LogLevel::Info, "Instance Id: " + l_strId);
    if (m_mapBLDevices.erase(l_strId) != 0) {
        Log(LogLevel::Info, "[RemoveDevice]Remove Busy Light device from list");
    }
}

bool CBLController::WriteToBLDevice() {
    if (m_bDeviceUpgradeInProgress) {
        Log(LogLevel::Info, "[WriteToBLDevice]Device upgrade in progress");
        // Held back, not failed: the end of the upgrade writes the state.
        return true;
    }
    bool l_bRing = false;
    DeriveFinalState(l_bRing);

    // The listener may call back into the controller. What that puts on the lights is newer than our state.
    const unsigned l_nWritesBefore = m_nWriteCount;
    NotifyPlatformListener();
    // If the count was 5 and the listener calls `SetDefaultSoftphone`, the inner write makes it 6.
    // This outer write then stops, or it would put the older state over the newer one.
    if (m_nWriteCount != l_nWritesBefore) {
        return true;
    }
    return SetBLDevice(ComposeLightState(l_bRing));
}

busylight_state_t CBLController::ComposeLightState(bool f_bRing) const {
    Log(LogLevel::Info, "[WriteToBLDevice]Final BL state: " + m_strFinalState);
    const std::string l_strColor = m_pConfig->GetColorForState(m_strFinalState);
    Log(LogLevel::Debug, "[WriteToBLDevice]Write Busy Light state to all " + std::to_string(m_mapBLDevices.size()) +
                             " devices with color: " + l_strColor);

    const bool l_bAudible = m_pConfig->ringVolume != BLRingVolume::Off;
    // The volume Off silences the preview too. Otherwise a preview sounds even with the softphone
    // integration off, while a softphone's ring needs the integration on.
    const bool l_bRinging = l_bAudible && ((f_bRing && m_bSoftphoneIntegration) || m_bRingtonePreview);
    LightState l_state;
    ApplyColor(l_state, l_strColor);
    l_state.led_pattern =
        m_bSoftphoneIntegration ? m_pConfig->GetLedPatternForState(m_strFinalState) : BLLedPattern::On;
    l_state.ring_tone = m_pConfig->ringtone;
    l_state.ring_volume = m_pConfig->ringVolume;
    // A preview plays once, whatever the configured mode, so that it ends by itself.
    l_state.ring_pattern = m_bRingtonePreview ? BLRingPlayMode::Once : m_pConfig->ringPlayMode;
    l_state.ring_state = l_bRinging ? RingState::Ringing : RingState::Silent;

    Log(LogLevel::Debug, "[WriteToBLDevice] Ring Volume:" + Number(l_state.ring_volume));
    Log(LogLevel::Debug, "[WriteToBLDevice] Ring State:" + Number(l_state.ring_state));
    Log(LogLevel::Debug, "[WriteToBLDevice] LED Pattern:" + Number(l_state.led_pattern));
    Log(LogLevel::Debug, "[WriteToBLDevice] Ring Pattern:" + Number(l_state.ring_pattern));
    Log(LogLevel::Debug, "[WriteToBLDevice] Ring Tone:" + Number(l_state.ring_tone));
    return l_state;
}

void CBLController::NotifyPlatformListener() const {
    if (m_pPlatformListener == nullptr) {
        return;
    }
    // An exception from the host's listener ends here, so that the lights are still written after
    // it.
    try {
        // Copies, because a listener that calls back would change the members under its own arguments.
        m_pPlatformListener->OnBusylightStateChanged(std::string(m_strCurrentState),
                                                     std::string(m_strCurrentSoftphone));
    } catch (...) {
        Log(LogLevel::Error, "[WriteToBLDevice]The platform listener threw an exception");
    }
}

bool CBLController::SetBLDevice(LightState f_state) {
    Log(LogLevel::Info, "[SetBLDevice]Write the current state to Busy Light devices");
    // Counts the attempt even with no lights in the map, so that an outer write still notices it.
    ++m_nWriteCount;
    bool l_bAllWritten = true;
    for (const auto& [l_strId, l_pDevice] : m_mapBLDevices) {
        // `&=` does not short-circuit: a light that fails does not keep the rest from being
        // written. The answer is true only if all succeed, and also when there are none.
        l_bAllWritten &= l_pDevice->SetBLDeviceState(f_state);
    }
    return l_bAllWritten;
}

void CBLController::SwitchLightsOff() {
    SetBLDevice(SilentBlack(BLLedPattern::Off));
}

}  // namespace velk_sdk::busylight
