#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/stress/dice.h"
#include "tests/stress/library.h"
#include "tests/stress/model.h"
#include "tests/stress/ownership.h"
#include "tests/stress/plan.h"

namespace stress {

/// How often the hosts of this process drained the executor's queue on purpose.
struct Drains {
    uint64_t links_news;       ///< Inside an `OnLoginStatus(3)`.
    uint64_t softphones_work;  ///< Inside another `OnLoginStatus`, an `OnLastUsedSoftphoneChanged` or an
                               ///< `OnBusylightStateChanged`.
};
Drains drains_made();

/// A process's softphones and its platform interface, used from any number of threads and from inside every callback.
///
/// It takes all the liberties that the public headers grant and no others. Listeners and loggers are freed the moment
/// that is allowed, so that a late call is a use after free; no lock is held across a call that can block.
class Host {
public:
    Host(const Library& library, const Plan& plan, std::string name, Witness& witness);

    /// Destroys all instances and the platform interface. The threads that `act` have ended.
    ~Host();

    /// One random operation.
    void act(Dice& dice) { act(dice, plan_.churn); }

    /// From now on callbacks do no more than a softphone must. Returns when the last one that did is over.
    void calm_down();

    // For a calm host.

    /// A few more events, of softphones that are created where there are none.
    void go_on(Dice& dice);
    void destroy_all();
    void ensure_softphone();
    /// Returns when everything reported so far has been handled.
    void catch_up();
    /// Has every softphone tell the lights its state once more.
    void report_to_lights();
    /// Sends an event of the softphone that `ensure_softphone` provides, behind the model's back.
    ISoftphoneEventHandler& first_softphone() { return *slots_[0].events; }
    int first_login_status() const { return slots_[0].login_status; }
    std::vector<PhoneModel> phones();

private:
    class Logger;
    class Phone;
    class Platform;

    /// The place of one softphone name.
    struct Slot {
        std::mutex mutex;
        bool changing = false;  ///< Some thread is in its factory or its destructor.
        std::unique_ptr<Phone> phone;
        std::shared_ptr<ISoftphoneEventHandler> events;  ///< Kept, and used, after its instance is gone.
        PhoneModel model;
        std::atomic<int> login_status = -1;  ///< The last that the slot's current instance heard; -1 for none yet.
    };

    void act(Dice& dice, size_t churn);
    std::shared_ptr<ILogger> logger();
    std::string name_of(const Slot& slot) const;
    void create(Slot& slot, Library::Kind kind);
    void destroy(Slot& slot);
    void send_event(Slot& slot, Dice& dice);
    void create_platform();
    std::shared_ptr<Platform> exchange_platform(std::shared_ptr<Platform> platform);
    void use_platform(Dice& dice);
    void react(const std::string& callback, const std::string& argument);
    /// Where the host drains the executor's queue more often than anywhere else.
    enum class DrainPoint { LinksNews, SoftphonesWork };
    static std::optional<DrainPoint> drain_point(const std::string& callback, const std::string& argument);
    void drain(Dice& dice, DrainPoint point);

    const Library& library_;
    const Plan& plan_;
    const std::string name_;
    Witness& witness_;

    static constexpr size_t kSoftphones = 3, kAnchor = 3, kGuest = 4;
    std::array<Slot, 5> slots_;

    std::mutex mutex_;
    std::weak_ptr<ILogger> logger_;
    std::shared_ptr<Platform> platform_;

    std::atomic<bool> calm_ = false;
    std::atomic<size_t> reactions_begun_ = 0;
    std::atomic<size_t> reactions_pending_ = 0;
};

}  // namespace stress
