#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "common/host_log.h"
#include "common/task_executor.h"
#include "engine/installed_versions.h"

namespace velk_sdk::busylight {
class CBLController;
}

namespace velk::callcontrol::sdk {

/// What the facade's instances share within a process. One mutex guards all of it, and with it the creation and the
/// end of every singleton: every operation but `Lock` is for the holder of that mutex.
///
/// An instance ends in two steps, so it is counted twice:
///  - In the instance count until its reset task has run. The reset task that takes that count to 0 takes the
///    singletons down. An instance made while a destructor waits for its reset task therefore still finds the old one
///    counted and keeps the singletons alive, instead of picking them up on their way out.
///  - In the object count until its destructor has finished. Until that count is 0 the executor and the hosts'
///    loggers are still in use.
/// Hence the object count is never below the instance count.
class FacadeState {
public:
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }

    /// No instance counts, so the next one chooses the road and builds the singletons.
    bool IsEmpty() const { return n_numInstances == 0; }

    /// The one counted instance is the process's first, which starts the devices.
    bool HasOneInstance() const { return n_numInstances == 1; }

    /// Chosen by the first instance; every instance made while one counts takes the same road.
    const RoadFlags& GetRoadFlags() const { return m_roadFlags; }
    void SetRoadFlags(const RoadFlags& f_flags) { m_roadFlags = f_flags; }

    /// The executor that the engine runs on. While it exists, a host that has made the process forget it gets it
    /// back here: a second executor would be a second thread inside objects that have no locks.
    std::shared_ptr<CTaskExecutor> TakeExecutor() {
        auto l_pExecutor = CTaskExecutor::GetInstance(m_pEngineExecutor);
        m_pEngineExecutor = l_pExecutor;
        return l_pExecutor;
    }

    /// The busylight controller that the device scanner feeds. The platform interface's end makes it step down as the
    /// process's controller, but a new one would never be given a light, so instances reuse this one while it lives.
    std::shared_ptr<velk_sdk::busylight::CBLController> GetFedBLController() const { return m_pFedBLController.lock(); }
    void SetFedBLController(const std::shared_ptr<velk_sdk::busylight::CBLController>& f_pController) {
        m_pFedBLController = f_pController;
    }
    /// The last reset ends the feeding.
    void ForgetFedBLController() { m_pFedBLController.reset(); }

    /// A new instance counts in both counts; it must not fail after this, since its destructor is what leaves them.
    void Enter() {
        ++n_numInstances;
        ++m_nObjects;
    }

    /// Leaves the instance count, in the reset task or, on the road that has none, in the destructor. True for the last
    /// instance, which is what that task then decides by. A count that is already 0 is logged and left as it is.
    bool LeaveInstanceCount(const common::HostLog& f_log) {
        if (n_numInstances < 1) {
            f_log.Error("Unexpected value for n_numInstances : " + std::to_string(n_numInstances));
        } else {
            --n_numInstances;
        }
        return n_numInstances == 0;
    }

    /// Leaves the object count at the end of a destructor. True when no object is left.
    bool LeaveObjectCount() { return --m_nObjects == 0; }

    /// No destructor is under way and no instance lives, so the executor may end.
    bool HasNoObjects() const { return m_nObjects == 0; }

private:
    std::mutex m_mutex;
    int n_numInstances = 0;  ///< Instances whose reset task has not run yet.
    int m_nObjects = 0;      ///< Instances whose destructor has not finished yet.
    RoadFlags m_roadFlags;
    std::weak_ptr<CTaskExecutor> m_pEngineExecutor;
    std::weak_ptr<velk_sdk::busylight::CBLController> m_pFedBLController;
};

}  // namespace velk::callcontrol::sdk
