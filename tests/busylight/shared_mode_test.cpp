#include "tests/busylight/light_fixture.h"
#include "tests/busylight/raw_table.h"
#include "tests/support/child_process.h"

namespace velk_sdk::busylight {
namespace {

using Bytes = RawTable::Bytes;

class SharedMode : public LightFixture {
protected:
    void SetUp() override {
        // The clock stands still, so that a peer that is merely slow is never taken for dead.
        timing.clock = [this] { return now.load(); };
        Start(true);
        RawTable::AwaitFirstCycle();
    }

    void TellPeer(const std::string& line) {
        if (!peer) {
            peer.emplace("busylight_peer");
        }
        ASSERT_TRUE(peer->write_line(line));
        ASSERT_TRUE(peer->wait_for_line("done"));
    }

    /// Kills the peer and lets enough time pass for its slots and its lock to be given up.
    void OutlivePeer() {
        peer->kill();
        now = velk::common::MonotonicMs() + 11'000;
    }

    [[nodiscard]] static bool SlotFills(std::size_t slot) {
        return RawTable::WaitUntil([&](Bytes& b) { return b.At<char>(slot, RawTable::kInUse) != 0; });
    }

    /// Changes the last slot as another process would, which brings this one no list. Null logs its softphone out.
    void SetForeignCall(const char* call_state) {
        RawTable::Locked([&](Bytes& b) {
            b.Occupy(19, "theirs", now);
            std::strcpy(b.Text(19, RawTable::kCallState), call_state ? call_state : "UNDEFINED");
            b.At<char>(19, RawTable::kInUse) = call_state != nullptr;
        });
    }

    /// Resets while a list with another process's ringing call is on its way; the call has ended since, without a list.
    void ResetWhileTheirRingingCallIsOnItsWay() {
        SetForeignCall("CALL_INCOMING");
        Report("ours", UNDEFINED, "Busy");
        ASSERT_TRUE(executor->WaitForTask());
        SetForeignCall(nullptr);
        controller->RemoveSoftphone("ours");
        controller->ResetBLController();
    }

    std::string ShownByANewLight() {
        const PluggedLight late = PlugLight();
        controller->AddDevice(late.device);
        controller->RemoveDevice(late.device);
        return Describe(late.light->state());
    }

    /// What the light was told since it was plugged in or cleared, in short.
    static std::vector<std::string> WrittenTo(sim::Light& light) {
        std::vector<std::string> written;
        for (const sim::LightState& state : light.states().all()) {
            written.push_back(Describe(state));
        }
        return written;
    }

    RawTable raw;
    std::atomic<std::int64_t> now = velk::common::MonotonicMs();
    std::optional<test::ChildProcess> peer;
};

TEST_F(SharedMode, ACallRingsAlthoughNoPresenceWasReported) {
    Report("a", CALL_INCOMING);
    EXPECT_EQ(Writes(), 0u) << "only a merged list is written";
    EXPECT_TRUE(ComesToShow("FF0000 long-flash ringing"));

    Report("a", UNDEFINED);
    EXPECT_TRUE(ComesToShow("000000 steady"));
    Report("a", UNDEFINED, "Available");
    EXPECT_TRUE(ComesToShow("00FF00 steady"));
}

TEST_F(SharedMode, APresenceThatIsTooLongDoesNotKeepAnEndedCallRinging) {
    Report("a", CALL_INCOMING, "Away");
    EXPECT_TRUE(ComesToShow("FF0000 long-flash ringing"));
    Report("a", UNDEFINED, "Out of the office until next Monday");
    EXPECT_TRUE(ComesToShow("FFFF00 steady"));
    EXPECT_TRUE(log->has("Presence state can't be empty or can't be more than MAX_STRING_SIZE: 35", 3));
}

TEST_F(SharedMode, ANameThatDoesNotFitIsRefusedOnceForEachReport) {
    const std::string name(32, 'n');
    for (const char* presence : {"Away", "", "Out of the office until next Monday"}) {
        SCOPED_TRACE(presence);
        log->clear();
        Report(name, CALL_INCOMING, presence);
        EXPECT_EQ(log->count("Softphone name can't be empty or can't be more than MAX_STRING_SIZE: 32", 3), 1u);
        EXPECT_EQ(log->count("Busy Light state is not updated into shared mem structure", 0), 1u);
    }
}

TEST_F(SharedMode, EachSoftphoneOfTheProcessHasItsNotificationEnded) {
    ReportMessage("a");
    Report("a", UNDEFINED, "Away");
    Report("b", UNDEFINED);
    EXPECT_TRUE(ComesToShow("0000FF flash"));
    EXPECT_TRUE(ComesToShow("FFFF00 steady"));
}

TEST_F(SharedMode, TheEndOfANotificationDoesNotBringBackAnEndedCall) {
    ReportMessage("a", CALL_ACTIVE);
    ASSERT_TRUE(executor->WaitForTask());
    RawTable::Locked([&](Bytes&) {
        executor->Run();
        Report("a", UNDEFINED, "Away");
        ASSERT_TRUE(test::wait_until([&] {
            executor->Run();
            return log->has("Update IM Notification status to BL shared Mem");
        }));
    });
    EXPECT_TRUE(ComesToShow("FFFF00 steady"));
}

TEST_F(SharedMode, ALogoutWithinOneCycleOfACallWithdrawsIt) {
    RawTable::Locked([&](Bytes&) {
        Report("a", CALL_INCOMING);
        controller->RemoveSoftphone("a");
    });
    EXPECT_TRUE(ComesToShow("000000 steady"));
    EXPECT_EQ(Writes(), 1u);

    Report("a", CALL_ACTIVE);
    EXPECT_TRUE(ComesToShow("FF0000 steady"));
}

TEST_F(SharedMode, AListOnItsWayAtALogoutDoesNotRingForTheSoftphoneThatLeft) {
    Report("a", CALL_INCOMING);
    ASSERT_TRUE(SlotFills(0));  // The cycle that wrote the slot has made the list that rings.
    controller->RemoveSoftphone("a");
    EXPECT_TRUE(ComesToShow("000000 steady"));
    EXPECT_THAT(WrittenTo(*first.light), testing::Each(testing::Not(testing::HasSubstr("ringing"))));
}

TEST_F(SharedMode, AListThatIsQueuedBehindTheResetDoesNotRingForASoftphoneThatHasGone) {
    for (const bool logs_out : {true, false}) {
        Report("a", CALL_INCOMING);
        ASSERT_TRUE(executor->WaitForTask());
        if (logs_out) {
            controller->RemoveSoftphone("a");
        }
        controller->ResetBLController();
        executor->Run();
        EXPECT_EQ(Shown(), "000000 off");
    }
    EXPECT_EQ(log->count("Busylight shared mem process thread end"), 2u);
}

TEST_F(SharedMode, AListThatArrivedWhileTheTableWasClosedDoesNotLetALightBeWrittenOnceItReopens) {
    Report("a", CALL_INCOMING);
    ASSERT_TRUE(executor->WaitForTask());  // The list that rings, which the reset overtakes.
    controller->ResetBLController();
    executor->Run();

    Report("a", UNDEFINED, "Away");
    const PluggedLight late = PlugLight();
    controller->AddDevice(late.device);
    EXPECT_EQ(late.light->states().count(), 0u) << "the light is written before the reopened table's first list";

    EXPECT_TRUE(test::wait_until([&] {
        executor->Run();
        return Describe(late.light->state()) == "FFFF00 steady";
    })) << "the light shows "
        << Describe(late.light->state());
    EXPECT_THAT(WrittenTo(*late.light), testing::Each(testing::Not(testing::HasSubstr("ringing"))));
    controller->RemoveDevice(late.device);
}

TEST_F(SharedMode, AListFromATableThatHasClosedIsDroppedAlsoOnceTheTableHasReopened) {
    for (const bool arrives_after_reopening : {false, true}) {
        SCOPED_TRACE(arrives_after_reopening ? "arrives after reopening" : "arrives while closed");
        ASSERT_NO_FATAL_FAILURE(ResetWhileTheirRingingCallIsOnItsWay());
        ASSERT_EQ(Shown(), "000000 off");
        first.light->states().clear();

        if (!arrives_after_reopening) {
            executor->Run();
        }
        Report("ours", UNDEFINED, "Away");
        EXPECT_TRUE(ComesToShow("FFFF00 steady"));
        EXPECT_THAT(WrittenTo(*first.light), testing::Each("FFFF00 steady"))
            << "only the reopened table's list is written";
    }
}

TEST_F(SharedMode, AListFromATableThatHasClosedIsNotShownByTheNextWriteFromTheEntries) {
    const struct {
        const char* write;
        std::function<void()> make;
    } kWrites[] = {
        {"the default softphone", [&] { controller->SetDefaultSoftphone("ours"); }},
        {"new settings", [&] { controller->ProcessBLConfigurationSettings(DefaultSettings()); }},
        {"the end of an upgrade",
         [&] {
             constexpr int kHeadset = 2;
             controller->ProcessDeviceUpgrade(kHeadset, true);
             controller->ProcessDeviceUpgrade(kHeadset, false);
         }},
    };
    for (const auto& [write, make] : kWrites) {
        SCOPED_TRACE(write);
        ASSERT_NO_FATAL_FAILURE(ResetWhileTheirRingingCallIsOnItsWay());
        executor->Run();
        make();
        // What the light shows with no softphone at all: the dropped list must not have brought their call back.
        EXPECT_EQ(Shown(), "00FF00 steady");
    }
}

TEST_F(SharedMode, ALightThatComesLaterShowsWhatTheOtherProcessesDoNow) {
    SetForeignCall("CALL_INCOMING");
    Report("ours", UNDEFINED, "Away");
    ASSERT_TRUE(ComesToShow("FF0000 long-flash ringing"));
    SetForeignCall(nullptr);
    EXPECT_EQ(ShownByANewLight(), "FFFF00 steady");
    SetForeignCall("CALL_ACTIVE");
    EXPECT_EQ(ShownByANewLight(), "FF0000 steady");
}

TEST_F(SharedMode, ALightIsSilencedEvenWhenItIsFoundAfterTheSlotOfItsCallHasExpired) {
    Report("crashed", CALL_INCOMING);
    ASSERT_TRUE(ComesToShow("FF0000 long-flash ringing"));
    controller.reset();
    now += 2000;
    controller = CBLController::Create(log, true, executor, timing);
    ASSERT_TRUE(executor->WaitForTask());
    executor->Run();
    controller->AddDevice(first.device);
    EXPECT_EQ(Shown(), "000000 steady");
}

TEST_F(SharedMode, AProcessThatLogsOutAndEndsLeavesTheLightToWhoeverIsThereNow) {
    const struct {
        const char* their_call;
        const char* shown;
    } cases[] = {{nullptr, "000000 off"}, {"CALL_ACTIVE", "FF0000 steady"}};
    for (const auto& [their_call, shown] : cases) {
        SetForeignCall("UNDEFINED");
        Report("ours", CALL_INCOMING);
        ASSERT_TRUE(ComesToShow("FF0000 long-flash ringing"));
        SetForeignCall(their_call);
        controller->RemoveSoftphone("ours");
        controller->ResetBLController();
        EXPECT_EQ(Shown(), shown);
        RawTable::Locked([](Bytes& b) { EXPECT_EQ(b.At<char>(0, RawTable::kInUse), 0); });
        executor->Run();
    }
}

TEST_F(SharedMode, AProcessThatNeverReportedDoesNotDarkenAnothersCallAsItEnds) {
    SetForeignCall("CALL_ACTIVE");
    controller->ResetBLController();
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(SharedMode, AListThatOutlivesItsControllerIsDropped) {
    Report("a", CALL_INCOMING);
    ASSERT_TRUE(executor->WaitForTask());
    controller.reset();
    EXPECT_TRUE(log->has("Busylight shared mem process thread end"));
    executor->Run();
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(SharedMode, AnotherProcessesCallCountsUntilThatProcessDies) {
    TellPeer("report theirs CALL_ACTIVE Busy");
    ASSERT_TRUE(SlotFills(0));
    Report("ours", CALL_INCOMING, "Away");
    EXPECT_TRUE(ComesToShow("FF0000 long-flash"));
    OutlivePeer();
    EXPECT_TRUE(ComesToShow("FF0000 long-flash ringing"));
}

TEST_F(SharedMode, AnotherProcessesNotificationShowsWhateverTheDefaultSoftphone) {
    TellPeer("message theirs");
    ASSERT_TRUE(SlotFills(0));
    controller->SetDefaultSoftphone("ours");
    Report("ours", UNDEFINED, "Away");
    EXPECT_TRUE(ComesToShow("0000FF flash"));
}

TEST_F(SharedMode, ASoftphoneWaitsForRoomInAFullTable) {
    for (int i = 0; i < 20; ++i) {
        TellPeer("report theirs" + std::to_string(i) + " UNDEFINED Busy");
    }
    ASSERT_TRUE(SlotFills(19));
    Report("ours", CALL_INCOMING);
    EXPECT_TRUE(log->wait_for("shared mememory structure slot is full.", 2));
    OutlivePeer();
    EXPECT_TRUE(ComesToShow("FF0000 long-flash ringing"));
}

TEST_F(SharedMode, TheLockOfAProcessThatDiedIsRecovered) {
    TellPeer("take-lock");
    Report("ours", CALL_INCOMING);
    OutlivePeer();
    EXPECT_TRUE(ComesToShow("FF0000 long-flash ringing"));
    EXPECT_EQ(log->count("busylight shared mem lock recovery end"), 1u);

    Report("ours", CALL_ACTIVE);
    EXPECT_TRUE(ComesToShow("FF0000 steady"));
}

}  // namespace
}  // namespace velk_sdk::busylight
