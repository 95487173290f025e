// The all-clear and lucky shows: streak skins and sounds, the all-clear waiting for
// a running lucky show, the recall of a volley, their end and reset, and the pause.
#include <algorithm>
#include <functional>

#include "../play/PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSkeletonAnimation.h"
#include "play_ui/ComboEffectText.h"
#include "play_ui/RotateObject.h"
#include "play_ui/TiltCamera.h"

namespace testing_support {

class Effects : public PlayWorld {
protected:
    volley::ComboEffectText& fx() { return *hud()._ComboEffectText; }
    engine::Transform& pop() { return fx().textAllClear->object().parent()->transform(); }
    bool active(engine::Component* c) { return c->object().activeInHierarchy(); }
};

TEST_F(Effects, AStreakDoublesWithTheX2SkinAndATurnWithoutOneStartsAgain) {
    struct Turn {
        bool cleared;
        int points;
        const char* skin;
        std::vector<std::string> bonusSounds;  // played as the all-clear starts
    };
    const std::string b = "sound_play_sfx_allclearbonus";
    const Turn turns[] = {
        {true, 100, "None", {}},
        {true, 200, "x2", {b + "2"}},
        {true, 200, "x2", {b + "1"}},
        {false, 0, "", {}},
        {true, 100, "None", {}},
    };
    loadPlay();
    int n = 0;
    for (const Turn& t : turns) {
        SCOPED_TRACE(n++);
        fire(0);
        frames(2);  // in flight, nothing hit yet
        if (t.cleared) {
            soundsPlayed();
            const int before = game().turnScore;
            hud().AllClear();  // as the board calls it when a break empties it
            EXPECT_EQ(fx().animAllClear->skin(), t.skin);
            EXPECT_EQ(game().turnScore - before, t.points);
            EXPECT_EQ(fx().textAllClear->text(), "+" + std::to_string(t.points));
            const std::vector<std::string> sounds = soundsPlayed();
            std::vector<std::string> bonus;
            for (const std::string& s : sounds)
                if (s.rfind(b, 0) == 0) bonus.push_back(s);
            EXPECT_EQ(bonus, t.bonusSounds);
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_play_sfx_lucky"), 1);
        }
        ASSERT_TRUE(untilNextReady(10));
        EXPECT_EQ(game().isAllClear, t.cleared) << "handed over at the turn's end";
        EXPECT_FALSE(fx().isAllClear);
    }
}

TEST_F(Effects, AnAllClearDuringTheLuckyShowPaysAndShowsOnlyAfterIt) {
    loadPlay();
    // Banked or not, what the game has earned so far.
    auto earned = [&] { return volley::PlayManager::Instance()->score + game().turnScore; };
    fire(0);
    frames(2);
    hud().LuckyBonus();
    frames(6);
    const int base = earned();
    hud().AllClear();
    step(1.0f);
    EXPECT_TRUE(fx().isLucky);
    EXPECT_EQ(earned(), base) << "waiting for the lucky show";
    EXPECT_FALSE(active(fx().textAllClear));
    EXPECT_FALSE(fx().animAllClear->isPlaying());
    EXPECT_TRUE(active(fx().animLucky));
    step(0.6f);  // the lucky show ended at 1.5 s
    EXPECT_FALSE(fx().isLucky);
    // The turn ended meanwhile and handed this all-clear over as a streak; it still
    // pays as the first one it was when the board emptied.
    ASSERT_TRUE(game().isAllClear);
    EXPECT_EQ(earned(), base + 100);
    EXPECT_EQ(fx().textAllClear->text(), "+100");
    EXPECT_TRUE(active(fx().textAllClear));
    EXPECT_TRUE(fx().animAllClear->isPlaying());
    EXPECT_FALSE(active(fx().animLucky));
}

// Whenever the lucky show ends (before the turn's points are banked, between the banking
// and the next turn, or after it), a waiting all-clear's points reach the score of the turn
// in which the board emptied: none lost, none held over into the next turn.
TEST_F(Effects, AWaitingAllClearAlwaysPaysIntoItsOwnTurn) {
    for (int delayFrames = 6; delayFrames <= 84; delayFrames += 6) {
        SCOPED_TRACE(delayFrames);
        loadPlay();  // a fresh board each time, so no game over interferes
        volley::PlayManager* pm = volley::PlayManager::Instance();
        // A volley that outlasts every delay: the board only empties while balls fly.
        player().ballMaxCount = player().ballCount = 60;
        fire(0);
        frames(2);
        hud().LuckyBonus();
        frames(delayFrames);
        ASSERT_FALSE(player().activeBall.empty());
        const int base = pm->score + game().turnScore;
        const int points = game().isAllClear ? 200 : 100;
        hud().AllClear();
        ASSERT_TRUE(untilNextReady(10));
        step(2.5f);  // the lucky show and the all-clear's are over
        ASSERT_FALSE(fx().isLucky);
        EXPECT_EQ(pm->score, base + points);
        EXPECT_EQ(game().turnScore, 0) << "paid into the next turn";
    }
}

TEST_F(Effects, AnAllClearRecallsTheBallsInTheMiddleOfTheVolley) {
    loadPlay();
    player().ballMaxCount = player().ballCount = 40;
    fire(0);
    frames(10);
    const int unfired = player().ballCount;
    ASSERT_GT(unfired, 0);
    ASSERT_FALSE(player().activeBall.empty());
    hud().AllClear();
    EXPECT_TRUE(player().isReturnBall);
    const size_t inFlight = player().activeBall.size();
    frames(5);
    EXPECT_LE(player().activeBall.size(), inFlight) << "no ball leaves after the recall";
    EXPECT_TRUE(untilNextReady(5));
    EXPECT_TRUE(player().activeBall.empty());
}

TEST_F(Effects, BothShowsPopThenHideAndResetOnTime) {
    loadPlay();
    EXPECT_EQ(pop().localScale().x, 0) << "reset when the HUD is made";
    EXPECT_EQ(fx().imageLucky->transform().localScale().x, 0);

    hud().AllClear();
    EXPECT_TRUE(active(fx().animAllClear));
    step(0.25f);
    EXPECT_FLOAT_EQ(pop().localScale().x, 1);
    EXPECT_FLOAT_EQ(fx().textAllClear->alpha(), 1);
    step(1.5f);  // 1.75 s: the label has started to fade, all still shown
    EXPECT_LT(fx().textAllClear->alpha(), 1);
    EXPECT_TRUE(active(fx().animAllClear));
    EXPECT_TRUE(active(fx().textAllClear));
    step(0.1f);
    EXPECT_FALSE(active(fx().animAllClear));
    EXPECT_FALSE(active(fx().textAllClear));
    EXPECT_EQ(pop().localScale().x, 0);
    step(0.3f);
    EXPECT_FLOAT_EQ(fx().textAllClear->alpha(), 1) << "the cut-off fade does not creep back";

    soundsPlayed();
    hud().LuckyBonus();
    frames(1);
    std::vector<std::string> sounds = soundsPlayed();
    auto flashes = [&] {
        return std::count_if(sounds.begin(), sounds.end(),
                             [](const std::string& s) { return s.rfind("sound_gameover_sfx_cameraflash", 0) == 0; });
    };
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_play_sfx_allclearbonus0"), 1);
    EXPECT_EQ(flashes(), 1);
    EXPECT_GT(fx().fxShot->aliveCount(), 0);
    EXPECT_TRUE(active(fx().imageLucky));
    EXPECT_TRUE(fx().animLucky->isPlaying());
    step(0.25f);
    EXPECT_FLOAT_EQ(fx().imageLucky->transform().localScale().x, 1);
    step(1.2f);  // 1.45 s
    EXPECT_TRUE(fx().isLucky);
    EXPECT_TRUE(active(fx().imageLucky));
    step(0.1f);
    EXPECT_FALSE(fx().isLucky);
    EXPECT_FALSE(active(fx().imageLucky));
    EXPECT_FALSE(active(fx().animLucky));
    EXPECT_FLOAT_EQ(fx().imageLucky->alpha(), 1);
    for (const std::string& more : soundsPlayed()) sounds.push_back(more);
    EXPECT_EQ(flashes(), 5) << "five flashes within the show";
}

TEST_F(Effects, APauseFreezesEitherShow) {
    struct Case {
        const char* name;
        std::function<void()> begin;
        std::function<engine::UiSkeletonAnimation*()> skeleton;
        std::function<engine::Component*()> piece;  // hidden at the show's end
    };
    const Case cases[] = {
        {"all-clear", [&] { hud().AllClear(); }, [&] { return fx().animAllClear; },
         [&] { return static_cast<engine::Component*>(fx().textAllClear); }},
        {"lucky", [&] { hud().LuckyBonus(); }, [&] { return fx().animLucky; },
         [&] { return static_cast<engine::Component*>(fx().imageLucky); }},
    };
    loadPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.begin();
        step(0.5f);
        const float at = c.skeleton()->track(0).time;
        const int score = game().turnScore;
        engine::Time::setTimeScale(0);
        step(5);
        EXPECT_FLOAT_EQ(c.skeleton()->track(0).time, at);
        EXPECT_TRUE(active(c.piece()));
        EXPECT_EQ(game().turnScore, score);
        engine::Time::setTimeScale(1);
        step(0.85f);
        EXPECT_TRUE(active(c.piece())) << "its time on screen only counts unpaused";
        step(0.55f);
        EXPECT_FALSE(active(c.piece()));
        hud().NextTurnReady();
    }
}

// Drawing either show, every piece of art put together each frame, allocates nothing.
TEST_F(Effects, DrawingTheShowsAllocatesNothing) {
    loadPlay();
    engine::RenderSystem* rs = engine::RenderSystem::current();
    ASSERT_NE(rs, nullptr);
    player().isReturnBall = true;  // keep the turn still: only the shows move
    struct Case {
        const char* name;
        std::function<void()> begin;
        int frames;
    };
    const Case cases[] = {{"lucky", [&] { hud().LuckyBonus(); }, 85}, {"all-clear", [&] { hud().AllClear(); }, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.begin();
        frames(2);
        rs->drawFrame();  // the points label lays out once
        uint64_t drawn = 0;
        for (int i = 0; i < c.frames; ++i) {
            frames(1);
            const uint64_t before = engine::threadAllocationCount();
            rs->drawFrame();
            drawn += engine::threadAllocationCount() - before;
        }
        EXPECT_EQ(drawn, 0u);
        hud().NextTurnReady();
    }
}

// What a volley's first break, shake, lucky and all-clear show would make on first
// use (clip lookups, the mixer's names, sequence frames, the points label's layout
// and images) is made as play starts: their first run after it allocates nothing.
// Each test runs in a process of its own, so nothing earlier has warmed them.
TEST_F(Effects, TheFirstBreakShakeLuckyAndAllClearShowsOfAGameAllocateNothing) {
    loadPlay();
    player().isReturnBall = true;  // keep the turn still: only the effects move
    frames(2);
    ASSERT_NE(game().tiltCamera, nullptr);
    struct Case {
        const char* name;
        std::function<void()> begin;
        int frames;
    };
    const Case cases[] = {
        {"break sounds and shake",
         [&] {
             for (int i = 0; i < 4; ++i) {
                 volley::playEffect(volley::SoundList::sound_play_sfx_block1_destory());
                 volley::playEffect(volley::SoundList::sound_play_sfx_block6_dsstory());
                 game().tiltCamera->Shaking(0.02f);
             }
         },
         20},
        {"lucky", [&] { hud().LuckyBonus(); }, 100},
        {"all-clear", [&] { hud().AllClear(); }, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = engine::threadAllocationCount();
        c.begin();
        frames(c.frames);
        EXPECT_EQ(engine::threadAllocationCount() - before, 0u);
    }
}

TEST_F(Effects, RotateObjectTurnsForEverEachWayAndStartsOverWhenEnabledAgain) {
    loadPlay();
    engine::SceneObject* left = object("spinLeft");
    left->transform().setLocalRotation(33);
    left->addComponent<volley::RotateObject>();  // 2 s a turn, anticlockwise
    engine::SceneObject* right = object("spinRight");
    auto* spin = right->addComponent<volley::RotateObject>();
    spin->time = 4;
    spin->isRight = true;
    right->setActive(false);
    right->setActive(true);  // the values are read when it is enabled
    step(0.5f);
    EXPECT_NEAR(left->transform().localRotation(), 90, 2);
    EXPECT_NEAR(right->transform().localRotation(), -45, 2);
    step(2.0f);  // a whole turn later, past the end of the first loop
    EXPECT_NEAR(left->transform().localRotation(), 90, 2);
    EXPECT_NEAR(right->transform().localRotation(), -225, 2);
    // Paused game time holds the spin.
    engine::Time::setTimeScale(0);
    step(1.0f);
    EXPECT_NEAR(left->transform().localRotation(), 90, 2);
    engine::Time::setTimeScale(1);
    left->setActive(false);
    left->setActive(true);
    EXPECT_FLOAT_EQ(left->transform().localRotation(), 0);
    step(0.25f);
    EXPECT_NEAR(left->transform().localRotation(), 45, 2);
}

}  // namespace testing_support

namespace testing_support {

// Calm motion: no shake, and the shows' calm skins (no flash, no shockwave); the
// shows themselves still run.
TEST_F(Effects, CalmMotionStillsTheShakeAndTheShowsFlashes) {
    struct Case {
        bool calm;
        const char* allClear;
        const char* lucky;
    };
    for (const Case& c : {Case{false, "None", ""}, Case{true, "None calm", "calm"}}) {
        SCOPED_TRACE(c.calm);
        loadPlay();
        volley::GameData::CalmMotion(c.calm);
        volley::TiltCamera& camera = *game().tiltCamera;
        game().tiltCamera->Shaking(0.5f);
        frames(1);
        EXPECT_EQ(camera.isShaking, !c.calm);
        fire(0);
        frames(2);
        hud().AllClear();
        EXPECT_EQ(fx().animAllClear->skin(), c.allClear);
        EXPECT_TRUE(fx().isAllClear);
        fx().Lucky();
        EXPECT_EQ(fx().animLucky->skin(), c.lucky);
        ASSERT_TRUE(untilNextReady(10));
    }
}

}  // namespace testing_support
