// A very small softphone. It waits for a headset, lets one call ring, and does what the headset's buttons ask for until
// the call is over. Warnings and errors of the library go to the standard error stream with --log.

#include <velk/callcontrol.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace velk::callcontrol::sdk;

void Print(const char* who, const std::string& what) {
    std::printf("%-10s %s\n", who, what.c_str());
    std::fflush(stdout);
}

class Logger final : public ILogger {
public:
    explicit Logger(bool enabled) : enabled_(enabled) {}

    void Log(int level, const std::string& message) override {
        if (enabled_ && (level == Warning || level == Error)) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
    }

private:
    const bool enabled_;
};

// The library calls its listener on a thread of its own. Like a program with a user interface, this one hands each call
// over to its main thread, which then needs no locks for its own state.
class Softphone final : public ICallControlListener {
public:
    /// Returns whether a call came to its end.
    bool Run(ILogger& logger) {
        const auto instance = CreateCallControlInstance({"Example", "Velk", "1.0"}, *this, logger, false);
        events_ = instance ? instance->GetSoftphoneEventHandler() : nullptr;
        if (!events_) {
            Print("softphone", "has no call control");
            return false;
        }
        Print("softphone", "SendLoginEvent()");
        events_->SendLoginEvent();

        while (!call_ended_) {
            if (!HandleNext(60s)) {
                Print("softphone", "has heard nothing for a minute and gives up");
                break;
            }
        }
        std::this_thread::sleep_for(1s);  // a moment to see the busylight return to "Available"
        Print("softphone", "SendLogoutEvent()");
        events_->SendLogoutEvent();
        return call_ended_;
    }

    void OnHeadsetVeduzaved(const HeadsetInfoSt& headset) override {
        Heard("OnHeadsetVeduzaved(" + headset.HeadsetName + ")", [this] {
            Print("softphone", "SetPresenceStatus(Available)");
            events_->SetPresenceStatus("Available");
            Print("softphone", "SendIncomingCallEvent(call-1)");
            events_->SendIncomingCallEvent("call-1");
        });
    }

    void OnAcceptCall(const std::string& id) override { Activate("OnAcceptCall", id); }
    void OnResumeCall(const std::string& id) override { Activate("OnResumeCall", id); }
    void OnEndCall(const std::string& id) override { End("OnEndCall", id); }
    void OnRejectCall(const std::string& id) override { End("OnRejectCall", id); }

    void OnHoldCall(const std::string& id) override {
        Heard("OnHoldCall(" + id + ")", [this, id] {
            Print("softphone", "SendHoldCallEvent(" + id + ")");
            events_->SendHoldCallEvent(id);
        });
    }

    void OnCallMute(bool mute) override {
        Heard(mute ? "OnCallMute(true)" : "OnCallMute(false)", [this, mute] { SetMute(mute); });
    }

    void OnLoginStatus(int status) override { Heard("OnLoginStatus(" + std::to_string(status) + ")"); }
    void OnHeadsetAvailable(const HeadsetInfoSt& info) override {
        Heard("OnHeadsetAvailable(" + info.HeadsetName + ")");
    }
    void OnHeadsetRemoved(const HeadsetInfoSt& info) override { Heard("OnHeadsetRemoved(" + info.HeadsetName + ")"); }
    void OnHeadsetDisconnected(const HeadsetInfoSt&) override { Heard("OnHeadsetDisconnected()"); }
    void OnOffHook(const std::string&) override { Heard("OnOffHook()"); }
    void OnRedial(const std::string&) override { Heard("OnRedial()"); }
    void OnSystemInformation(const std::string&, const std::string&) override {}

private:
    void Activate(const std::string& request, const std::string& id) {
        Heard(request + "(" + id + ")", [this, id] {
            Print("softphone", "SendActiveCallEvent(" + id + ")");
            events_->SendActiveCallEvent(id);
        });
    }

    void End(const std::string& request, const std::string& id) {
        Heard(request + "(" + id + ")", [this, id] {
            Print("softphone", "SendEndCallEvent(" + id + ")");
            events_->SendEndCallEvent(id);
            SetMute(false);  // a muted softphone would keep the headset to itself
            call_ended_ = true;
        });
    }

    void SetMute(bool mute) {
        Print("softphone", mute ? "SendMuteStatus(true)" : "SendMuteStatus(false)");
        events_->SendMuteStatus(mute);
    }

    /// On the library's thread.
    void Heard(const std::string& call, std::function<void()> reaction = nullptr) {
        Print("listener", call);
        if (reaction) {
            const std::lock_guard lock(mutex_);
            reactions_.push_back(std::move(reaction));
            queued_.notify_one();
        }
    }

    /// On the main thread.
    bool HandleNext(std::chrono::seconds patience) {
        std::unique_lock lock(mutex_);
        if (!queued_.wait_for(lock, patience, [this] { return !reactions_.empty(); })) {
            return false;
        }
        const auto reaction = std::move(reactions_.front());
        reactions_.pop_front();
        lock.unlock();
        reaction();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> reactions_;

    std::shared_ptr<ISoftphoneEventHandler> events_;
    bool call_ended_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Both outlive the instance, which Run makes and destroys.
    Logger logger(argc > 1 && argv[1] == std::string("--log"));
    Softphone softphone;
    return softphone.Run(logger) ? 0 : 1;
}
