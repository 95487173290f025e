// Simulated rewarded videos: scripted outcomes answer on a later frame; the
// interactive overlay counts down on real time and closing early forfeits the reward.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/SimulatedAds.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Collects one ad's answer. callback() returns a closure that points at this object, so copying or
// moving an Answer after that would leave the counts in the old one.
struct Answer {
    int calls = 0;
    bool completed = false;
    std::string advertiser;
    // Stays at -1 until an answer arrives, so an unanswered ad can't be mistaken for one answered
    // in frame 0.
    int64_t frame = -1;
    RewardedAds::ClosedCallback callback() {
        return [this](bool done, const std::string& who) {
            // Counted rather than flagged, so a second answer to the same show() fails the tests.
            ++calls;
            completed = done;
            advertiser = who;
            frame = Time::frameCount();
        };
    }
};

// Stands in for the drawn card. events keeps the opening and closing in order, labels the sequence
// of texts, and button the latest close rectangle for the test to tap.
class RecordingOverlay : public AdOverlay {
public:
    void open(const AdView& v) override { events.push_back("open " + std::string(v.label)); }
    void update(const AdView& v) override {
        // A label is stored when it differs from the last one, so the list reads as the texts in
        // turn however many updates repeat each of them.
        if (labels.empty() || labels.back() != v.label) labels.emplace_back(v.label);
        button = v.closeButton;
    }
    void close() override { events.emplace_back("close"); }
    std::vector<std::string> events, labels;
    Rect button;
};

class Ads : public TestWorld {
protected:
    // With an outcome the ads answer by script; with nullopt they wait for the countdown and a
    // tap. Both come back initialized.
    SimulatedAds& ads(std::optional<AdOutcome> outcome) {
        auto& a = outcome ? engine().addSubsystem<SimulatedAds>(*outcome) : engine().addSubsystem<SimulatedAds>();
        a.initialize();
        return a;
    }
    Vec2 centre(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
};

}  // namespace

TEST_F(Ads, ScriptedOutcomesAnswerOnALaterFrame) {
    struct Case {
        AdOutcome outcome;
        bool completed;
        // Distance in frames from show() to the answer: a failing ad shown in frame 10 must answer
        // in frame 11.
        int64_t afterFrames;
        bool ready;
        int warnings;
    };
    for (const Case& c : {Case{AdOutcome::Complete, true, SimulatedAds::kScriptedFrames, true, 0},
                          Case{AdOutcome::Skip, false, SimulatedAds::kScriptedFrames, true, 0},
                          Case{AdOutcome::Fail, false, 1, false, 1}}) {
        SCOPED_TRACE(adOutcomeName(c.outcome));
        // The three cases share one log, so it is emptied for the warning count to belong to this
        // case.
        log.clear();
        SimulatedAds& a = ads(c.outcome);
        EXPECT_EQ(a.isReady(), c.ready);
        Answer answer;
        int64_t shownIn = Time::frameCount();
        a.show("continue", answer.callback());
        EXPECT_EQ(answer.calls, 0) << "never inside show()";
        EXPECT_EQ(a.isShowing(), c.outcome != AdOutcome::Fail);
        // Must reach past the answer; frames left over would reveal a second one.
        frames(5);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.completed, c.completed);
        EXPECT_EQ(answer.advertiser, "Simulated");
        EXPECT_EQ(answer.frame, shownIn + c.afterFrames);
        EXPECT_FALSE(a.isShowing());
        EXPECT_EQ(log.count(LogLevel::Warning), c.warnings);
        ASSERT_EQ(a.results().size(), 1u);
        EXPECT_EQ(a.results()[0].placement, "continue");
    }
    EXPECT_EQ(parseAdOutcome("skip"), AdOutcome::Skip);
    // An unknown word gives nullopt, not some default outcome.
    EXPECT_EQ(parseAdOutcome("maybe"), std::nullopt);
}

TEST_F(Ads, OverlayCountsDownOnRealTimeWhileTheGameIsPaused) {
    SimulatedAds& a = ads(std::nullopt);
    RecordingOverlay overlay;
    a.setOverlay(&overlay);
    // Stops game time. The steps below add up to 1.0 + 2.1 = 3.1 s of real time, enough to pass
    // all three numbers.
    Time::setTimeScale(0);
    Answer answer;
    a.show("double_reward", answer.callback());
    EXPECT_EQ(a.state(), AdState::Showing);
    step(1.0f);
    EXPECT_EQ(a.state(), AdState::Countdown);
    // One button height above the centre is outside it: for y 100 and h 40 the tap lands at 120 -
    // 40 = 80, above the top edge.
    EXPECT_FALSE(a.tapClose(centre(overlay.button) + Vec2{0, -overlay.button.h})) << "beside the button";
    step(2.1f);
    EXPECT_EQ(a.state(), AdState::Closable);
    EXPECT_EQ(overlay.labels, (std::vector<std::string>{"Reward in 3", "Reward in 2", "Reward in 1", "Reward earned"}));

    EXPECT_TRUE(a.tapClose(centre(overlay.button)));
    // The tap closes the card, but the answer waits for the next frame, as a scripted one does.
    EXPECT_EQ(answer.calls, 0);
    frames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.completed);
    EXPECT_EQ(overlay.events, (std::vector<std::string>{"open Reward in 3", "close"}));
    EXPECT_TRUE(a.isReady());
    // The overlay is a local of this test while the ads belong to the fixture's engine, so the
    // pointer is taken back before it dangles.
    a.setOverlay(nullptr);
}

TEST_F(Ads, ClosingBeforeTheEndForfeitsTheReward) {
    SimulatedAds& a = ads(std::nullopt);
    Answer answer;
    a.show("continue", answer.callback());
    // Still within the three seconds, so the close that follows comes too early for the reward.
    step(2.5f);
    EXPECT_TRUE(a.tapClose());
    EXPECT_FALSE(a.isShowing());
    frames(1);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.completed);
    a.close();  // nothing showing: nothing to answer
    EXPECT_FALSE(a.tapClose());
    // Two more frames give a repeated answer time to show up.
    frames(2);
    EXPECT_EQ(answer.calls, 1);
}

TEST_F(Ads, ShowWhenNotReadyAnswersNotCompletedNextFrame) {
    // Added directly, because the ads() helper would initialize it.
    auto& a = engine().addSubsystem<SimulatedAds>();  // not initialized yet
    Answer early;
    a.show("continue", early.callback());
    frames(1);
    EXPECT_EQ(early.calls, 1);
    EXPECT_FALSE(early.completed);
    EXPECT_TRUE(log.contains("not initialized"));

    a.initialize();
    Answer first, second;
    a.show("continue", first.callback());
    a.show("continue", second.callback());  // one video at a time
    frames(1);
    // The refusal goes to the second asker alone; the first video stays up and unanswered.
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.completed);
    EXPECT_EQ(first.calls, 0);
    EXPECT_TRUE(a.isShowing());
}
