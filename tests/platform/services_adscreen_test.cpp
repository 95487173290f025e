// The ad card on screen: it takes the pointer while it shows and closes by its button.
#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdScreen.h"
#include "platform/services/SimulatedAds.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Puts the ads and their card into an engine with a headless renderer, and gathers in leaked the
// pointer events that the card did not take.
class AdCard : public TestWorld {
protected:
    SimulatedAds* ads = nullptr;
    AdScreen* screen = nullptr;
    std::vector<PointerEvent> leaked;

    void SetUp() override {
        // With a screen of 1080 by 1920, the presses at {540, 960} land in its middle.
        engine().addSubsystem<RenderSystem>(std::make_unique<HeadlessRenderer>(1080, 1920));
        ads = &engine().addSubsystem<SimulatedAds>();
        ads->initialize();
        screen = &engine().addSubsystem<AdScreen>(*ads);
    }
    // Sends a whole press, runs one frame so the card can take it, then drains what is left in the
    // queue into leaked.
    void press(Vec2 p) {
        engine().pointer().push({PointerEvent::Kind::Down, p});
        engine().pointer().push({PointerEvent::Kind::Up, p});
        frames(1);
        // Whatever the card let through would reach the UI after it.
        engine().pointer().drain([&](const PointerEvent& e) { leaked.push_back(e); });
    }
    Vec2 closeCentre() const {
        Rect b = ads->closeButton();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
};
}  // namespace

TEST_F(AdCard, SwallowsThePointerAndReportsAnEarlyCloseAsNotCompleted) {
    std::optional<bool> result;
    ads->show("replay", [&](bool completed, const std::string&) { result = completed; });
    // The card is checked one frame after show(), once the engine has run an update.
    frames(1);
    ASSERT_TRUE(screen->isOpen());
    press({540, 960});
    EXPECT_TRUE(leaked.empty()) << "nothing under the card is pressed";
    EXPECT_TRUE(screen->isOpen());
    press(closeCentre());
    frames(3);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_FALSE(screen->isOpen());
    press({540, 960});
    // One press is two events, Down and Up, and both must come through.
    EXPECT_EQ(leaked.size(), 2u) << "once closed, the pointer reaches the game again";
}

TEST_F(AdCard, ClosingAfterTheCountdownCompletesEvenWhilePaused) {
    std::optional<bool> result;
    Time::setTimeScale(0);
    ads->show("freebuy", [&](bool completed, const std::string&) { result = completed; });
    // The extra 0.2 s puts the press past the end of the countdown, where closing earns the
    // reward.
    step(SimulatedAds::kCountdownSeconds + 0.2f);
    press(closeCentre());
    frames(3);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
}
