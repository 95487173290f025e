// The pause popup (frozen game, own fades on real time, volumes, music track) and the
// continue popup (score count-up, paid continue, no thanks).
#include <climits>

#include "../play/PlayWorld.h"
#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/Utility.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "app/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "play/Ball.h"
#include "tools/driver/Inspect.h"
#include "play_ui/PopupContinue.h"
#include "play_ui/PopupPause.h"
#include "play_ui/SettingsControls.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"
#include "assets/sounds/GameSounds.h"
#include "platform/audio/AudioClip.h"
#include "support/FailingStore.h"

namespace testing_support {

using volley::GameData;

namespace {
// Runs the pause and continue popups in a real play scene through taps, drags and the back key,
// then reads the game, the stored data and the sounds. The two popups share a fixture that reaches
// them through the HUD, and the continue tests add a helper that ends a game at a chosen turn and
// score. Pausing sets the time scale to 0, so waits made while paused move only what runs on real
// time. Tests that count sounds first empty the list of sounds played so far.
int count(const std::vector<std::string>& sounds, const char* name) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}
}  // namespace

class Popups : public PlayWorld {
protected:
    volley::PopupPause& pause() { return *hud()._PopupPause; }
    volley::PopupContinue& cont() { return *hud()._PopupContinue; }
    std::string text(const char* name) {
        engine::SceneObject* o = engine().findObject(name);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
};

TEST_F(Popups, StartHiddenSoTheyCatchNoTaps) {
    loadPlay();
    EXPECT_FALSE(pause().object().activeSelf());
    EXPECT_FALSE(cont().object().activeSelf());
    EXPECT_FLOAT_EQ(pause().canvasGroup->alpha(), 0);
    EXPECT_FALSE(pause()._Switch->object().parent()->activeSelf());
    EXPECT_EQ(cont().btnNoThanks->transform().localScale().x, 0);
    EXPECT_EQ(cont().popupBg->transform().localScale().x, 0);
}

TEST_F(Popups, PauseFreezesBallsTimedDespawnsAndCountUpsButNotItsOwnFade) {
    loadPlay();
    GameData::BestScore(45678);
    fire(0);
    frames(10);
    ASSERT_FALSE(player().activeBall.empty());
    volley::Ball* ball = player().activeBall.front();
    engine::SceneObject* fx = volley::PoolManager::Spawn(volley::CtrPool::instance()->pFxBlockBoom, {0, 0, 0});
    // The despawn is due in 0.5 s and only five frames pass before the pause, so both it and the
    // score count-up are still pending when the clock stops.
    volley::PoolManager::Despawn(fx, 0.5f);
    hud().AddScore(1000);
    frames(5);

    ASSERT_TRUE(tap("Click_Pause"));
    EXPECT_TRUE(pause().isOn);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(text("textBest"), "45,678");
    const engine::Vec3 at = ball->transform().position();
    const int shown = hud().shownScore();
    // Sixty frames are about a second, longer than the despawn and the count-up need. If either
    // ran on real time it would be over by now.
    frames(60);
    EXPECT_FLOAT_EQ(pause().canvasGroup->alpha(), 1);  // its fade ran on real time
    EXPECT_EQ(ball->transform().position().x, at.x);
    EXPECT_EQ(ball->transform().position().y, at.y);
    EXPECT_EQ(hud().shownScore(), shown);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(hud().isScoreAnim);

    // Tapping pause again while paused changes nothing; close resumes.
    pause().Open();
    ASSERT_TRUE(tap("Close"));
    EXPECT_FALSE(pause().isOn);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    frames(12);
    EXPECT_FALSE(pause().object().activeSelf());
    pause().Close();
    // The direct Open() while paused and Close() while closed must add no sound, so only the two
    // taps count.
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_common_btn_in), 2);  // pause tap, one close
    // Long enough in game time for the rest of the despawn delay and the count-up to run out after
    // resuming.
    step(0.6f);
    EXPECT_NE(ball->transform().position().y, at.y);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_FALSE(hud().isScoreAnim);
}

TEST_F(Popups, HomeAndAgainLeaveThePauseForTheirScenesWithTheClockRunning) {
    volley::registerGame(engine());
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c : {Case{"Click_Again", "3_Play"}, Case{"Click_Home", "2_Home"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(engine().scenes().loadScene("3_Play"));
        ASSERT_TRUE(untilReady(5));
        // Marks the old game. "Again" loads the same scene name, so only a turn count back at 1
        // shows that a new game has replaced this one.
        game().turnCount = 9;
        pause().Open();
        frames(12);
        ASSERT_TRUE(tap(c.button));
        auto arrived = [&] {
            volley::CtrGame* g = volley::CtrGame::instance();
            // The home screen may have no CtrGame, so a null instance counts as arrived there.
            return engine().scenes().activeSceneName() == c.scene && (!g || g->turnCount == 1);
        };
        for (int i = 0; i < 120 && !arrived(); ++i) frames(1);
        frames(2);
        EXPECT_TRUE(arrived());
        // The pause left the time scale at 0; carried into the next scene it would freeze that
        // scene too.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST_F(Popups, TheBackKeyTogglesThePauseOncePerPress) {
    loadPlay();
    for (bool expectOn : {true, false, true}) {
        // The down flag marks the press itself, while the held flag stays set over the next
        // frames. The popup must answer only the first, or it would toggle again each frame.
        engine().app().backKeyDownThisFrame = true;
        engine().app().backKeyHeld = true;
        frames(1);
        // Held down: no flicker.
        frames(5);
        engine().app().backKeyHeld = false;
        EXPECT_EQ(pause().isOn, expectOn);
    }
}

TEST_F(Popups, MusicArrowsWalkTheNineTracksBothWaysRound) {
    loadPlay();
    pause().Open();
    struct Case {
        int from;
        const char* presses;  // R right, L left
        const char* label;
        int track;
    };
    // Labels are the track plus one. From 5, "LLRRR" goes 4, 3, 4, 5, 6 and shows "Music 7". A
    // step that ends outside 0 to 8 wraps: right lands on 0 and left on 8, even from 12 or the int
    // limits, where adding or subtracting one must not overflow.
    const Case cases[] = {
        {0, "RRRRRRRR", "Music 9", 8}, {0, "RRRRRRRRR", "Music 1", 0}, {0, "L", "Music 9", 8},
        {1, "L", "Music 1", 0},        {8, "R", "Music 1", 0},         {0, "LR", "Music 1", 0},
        {5, "LLRRR", "Music 7", 6},    {12, "R", "Music 1", 0},        {12, "L", "Music 9", 8},
        {INT_MAX, "R", "Music 1", 0},  {INT_MIN, "L", "Music 9", 8},   {INT_MIN, "R", "Music 1", 0},
    };
    for (const Case& c : cases) {
        // Set behind the open popup's back, so the arrows have to step from the stored track and
        // not from a copy taken at opening.
        GameData::BgmCount(c.from);
        for (const char* p = c.presses; *p; ++p)
            ASSERT_TRUE(tap(*p == 'R' ? "Click_Music_Right_Arrow" : "Click_Music_Left_Arrow"));
        EXPECT_EQ(text("textMusic"), c.label) << c.from << " " << c.presses;
        EXPECT_EQ(GameData::BgmCount(), c.track) << c.from << " " << c.presses;
    }
}

TEST_F(Popups, AStoredTrackOutOfRangeOpensThePauseOnTheFirstTrack) {
    loadPlay();
    // 9 and -1 lie just outside the valid range, and the int limits would overflow when a
    // neighbour is worked out.
    for (int stored : {INT_MAX, INT_MIN, 9, -1}) {
        GameData::BgmCount(stored);
        pause().Open();  // shows the track and readies both neighbours
        EXPECT_EQ(text("textMusic"), "Music 1") << stored;
        pause().Close();
        frames(30);
    }
}

TEST_F(Popups, MutedMusicDimsAndLocksTheTrackSelector) {
    loadPlay();
    pause().Open();
    frames(12);
    engine::SceneObject* bar = engine().findObject("rowMusic")->child(1);
    engine::Rect r;
    ASSERT_TRUE(volley::inspectScreenRect(*bar, r));
    const engine::Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
    down(mid);
    frames(1);
    // Dragging well past the bar's end must clamp the volume to exactly 0; the frames between let
    // each part of the drag be handled by itself.
    move({r.x - 200, mid.y});
    frames(1);
    up({r.x - 200, mid.y});
    frames(1);
    EXPECT_FLOAT_EQ(volley::Data::VolumeMusic(), 0);
    const engine::Color dim = volley::Utility::HexToColor("3b3253");
    EXPECT_EQ(pause().textMusic->color(), dim);
    EXPECT_EQ(pause().imageArrowR->color(), dim);
    EXPECT_FALSE(pause().musicGroup->blocksRaycasts());
    EXPECT_TRUE(engine().findObject("iconMude") != nullptr);
    GameData::BgmCount(2);
    // The result is not asserted, since a locked arrow may give the tap nothing to hit. What
    // matters is that the track stays at 2.
    tap("Click_Music_Right_Arrow");
    EXPECT_EQ(GameData::BgmCount(), 2);

    down(mid);
    frames(1);
    move({r.x + r.w + 50, mid.y});
    frames(1);
    up({r.x + r.w + 50, mid.y});
    frames(1);
    EXPECT_FLOAT_EQ(volley::Data::VolumeMusic(), 1);
    EXPECT_EQ(pause().textMusic->color(), volley::Utility::HexToColor("dbd5e4"));
    EXPECT_TRUE(pause().musicGroup->blocksRaycasts());
    ASSERT_TRUE(tap("Click_Music_Right_Arrow"));
    EXPECT_EQ(GameData::BgmCount(), 3);
}

class ContinuePopup : public Popups {
protected:
    // Score and turn are set after the load, because a new game starts them over. The sounds are
    // emptied just before GameOver(), so later counts hold only what the popup plays.
    void gameOverAt(int turn, int score) {
        loadPlay();
        volley::PlayManager::Instance()->score = score;
        game().turnCount = turn;
        soundsPlayed();
        game().GameOver();
    }
};

TEST_F(ContinuePopup, CountsTheScoreUpAndOffersNoThanksAfterAMoment) {
    gameOverAt(37, 12345);
    EXPECT_TRUE(cont().object().activeSelf());
    EXPECT_EQ(cont().textTurn->text(), "Turn 37");
    EXPECT_EQ(count(soundsPlayed(), volley::SoundList::sound_continue_sfx_default), 1);
    step(0.25f);
    EXPECT_TRUE(cont().isCounting());
    const int half = cont().countedScore();
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 12345);
    // The label follows the count a frame behind.
    EXPECT_NE(cont().textScore->text(), "0");
    EXPECT_NE(cont().textScore->text(), "12,345");
    step(0.3f);
    EXPECT_FALSE(cont().isCounting());
    EXPECT_EQ(cont().textScore->text(), "12,345");
    // At about 0.55 s the count is over but the button is still hidden; it begins to grow by 1.55
    // s and is full size by 1.85 s.
    EXPECT_EQ(cont().btnNoThanks->transform().localScale().x, 0);
    step(1.0f);
    EXPECT_GT(cont().btnNoThanks->transform().localScale().x, 0);
    step(0.3f);
    EXPECT_FLOAT_EQ(cont().btnNoThanks->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(cont().popupBg->transform().localScale().x, 1);
    // A button of its own on the popup's body, never text over the board.
    engine::Rect no, body;
    ASSERT_TRUE(volley::inspectScreenRect(*cont().btnNoThanks, no));
    ASSERT_TRUE(volley::inspectScreenRect(*cont().popupBg, body));
    EXPECT_TRUE(no.x >= body.x && no.y >= body.y && no.x + no.w <= body.x + body.w && no.y + no.h <= body.y + body.h);
    EXPECT_FLOAT_EQ(volley::inspectAlpha(*cont().btnNoThanks), 1) << "its own picture";

    // No thanks goes to the result screen.
    ASSERT_TRUE(tap("btnNoThanks"));
    step(0.2f);
    EXPECT_EQ(engine().scenes().activeSceneName(), volley::Data::scene_result);
    EXPECT_EQ(volley::CtrGame::instance(), nullptr);
}

// The back key answers the continue offer, never a pause stacked over it: nothing
// while it counts, then what "No Thanks" does once that is offered.
TEST_F(ContinuePopup, TheBackKeyIsNoThanksOnceOfferedAndNeverOpensThePause) {
    auto backKey = [&] {
        // Queues a press and its release together, then gives them two frames to be handled.
        engine().app().backKeyEvents.push_back(true);
        engine().app().backKeyEvents.push_back(false);
        frames(2);
    };
    gameOverAt(20, 700);
    step(0.2f);
    backKey();
    EXPECT_FALSE(pause().isOn);
    EXPECT_TRUE(cont().isOpen());
    step(1.5f);
    ASSERT_GT(cont().btnNoThanks->transform().localScale().x, 0);
    backKey();
    EXPECT_FALSE(pause().isOn);
    step(0.2f);
    EXPECT_EQ(engine().scenes().activeSceneName(), volley::Data::scene_result);
}

TEST_F(ContinuePopup, AContinueCostsOneGemAndNeedsOne) {
    struct Case {
        int gems;
        int left;
        bool continues;
    };
    // One gem is the edge case: it pays and leaves 0. With none, the offer stays open.
    for (const Case c : {Case{3, 2, true}, Case{1, 0, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.gems);
        GameData::Gem(c.gems);
        gameOverAt(12, 500);
        step(0.1f);
        soundsPlayed();
        ASSERT_TRUE(tap("Click_Continue"));
        tap("Click_Continue");  // a second tap while it fades out pays nothing more
        EXPECT_EQ(GameData::Gem(), c.left);
        // Kept in a variable because reading the list empties it, and both branches need the same
        // sounds.
        const auto sounds = soundsPlayed();
        auto* common = volley::PlayManager::Instance()->commonUI;
        if (c.continues) {
            step(0.3f);
            EXPECT_FALSE(cont().object().activeSelf());
            EXPECT_FALSE(game().isGameOver);
            EXPECT_EQ(count(sounds, volley::SoundList::sound_common_sfx_error), 0);
        } else {
            EXPECT_EQ(common->textToast->text(), "Not enough gem.");
            // The popup stays open after a refusal, so both taps are refused and each plays the
            // error.
            EXPECT_EQ(count(sounds, volley::SoundList::sound_common_sfx_error), 2);
            step(0.3f);
            EXPECT_TRUE(cont().object().activeSelf());
            EXPECT_TRUE(game().isGameOver);
        }
    }
}

TEST_F(ContinuePopup, AContinueThatCannotBeSavedKeepsTheGemAndTheGameOver) {
    // Swapped in before the gems are set, so that they are held by the store whose commits will
    // fail.
    FailingStore& store = useFailingStore(engine());
    GameData::Gem(2);
    gameOverAt(12, 500);
    step(0.1f);
    store.failCommits = true;
    ASSERT_TRUE(tap("Click_Continue"));
    EXPECT_EQ(GameData::Gem(), 2);
    EXPECT_TRUE(game().isGameOver);
    step(0.3f);
    EXPECT_TRUE(cont().object().activeSelf());
    // The same popup must still work after the failure: this second try pays once, from 2 to 1.
    store.failCommits = false;
    ASSERT_TRUE(tap("Click_Continue"));
    EXPECT_EQ(GameData::Gem(), 1);
    step(0.3f);
    EXPECT_FALSE(game().isGameOver);
}

TEST_F(ContinuePopup, PayingDuringTheCountUpStopsItsLoopingSound) {
    GameData::Gem(5);
    gameOverAt(5, 90000);
    step(0.1f);
    auto* sm = volley::SoundManager::Instance();
    ASSERT_NE(sm->activeEffectLoop, nullptr);
    ASSERT_TRUE(sm->activeEffectLoop->isPlaying());
    ASSERT_TRUE(tap("Click_Continue"));
    EXPECT_FALSE(cont().isCounting());
    EXPECT_FALSE(sm->activeEffectLoop->isPlaying());
    // Runs past the time the count would have ended, to show that nothing left over from it starts
    // the loop again.
    step(1.0f);
    EXPECT_FALSE(sm->activeEffectLoop->isPlaying());
}


namespace {
// Returns null when there is no sound manager, active music source or clip, so callers assert on
// it before using the name.
engine::AudioClip* playingMusic() {
    auto* sm = volley::SoundManager::Instance();
    return sm && sm->activeBGM ? sm->activeBGM->clip() : nullptr;
}
}  // namespace

TEST_F(Popups, ThePlaySceneHasItsTrackAndTheArrowsSwitchItWithTheFade) {
    // Stored before the scene loads, since the scene starts the track it finds there.
    GameData::BgmCount(4);
    loadPlay();
    frames(2);
    ASSERT_NE(playingMusic(), nullptr);
    EXPECT_EQ(playingMusic()->name(), volley::SoundList::PlayMusic(4));
    EXPECT_GE(playingMusic()->length(), 20.0f);
    EXPECT_LE(playingMusic()->length(), 40.0f);

    pause().Open();
    frames(12);
    ASSERT_TRUE(tap("Click_Music_Right_Arrow"));
    EXPECT_EQ(GameData::BgmCount(), 5);
    EXPECT_EQ(text("textMusic"), "Music 6");
    // The old track fades out over 0.1 s of real time, though the game is paused.
    step(0.2f);
    ASSERT_NE(playingMusic(), nullptr);
    EXPECT_EQ(playingMusic()->name(), volley::SoundList::PlayMusic(5));
    EXPECT_TRUE(volley::SoundManager::Instance()->activeBGM->isPlaying());
    // Two taps without a wait for the fade go 5, 4, 3; the last choice must be the one that plays.
    ASSERT_TRUE(tap("Click_Music_Left_Arrow"));
    ASSERT_TRUE(tap("Click_Music_Left_Arrow"));
    step(0.2f);
    EXPECT_EQ(GameData::BgmCount(), 3);
    EXPECT_EQ(playingMusic()->name(), volley::SoundList::PlayMusic(3));
}

TEST_F(Popups, GameOverPausesTheMusicAndAContinueOrANewGameResumesIt) {
    loadPlay();
    frames(2);
    auto* bgm = volley::SoundManager::Instance()->activeBGM;
    ASSERT_NE(bgm->clip(), nullptr);
    game().GameOver();
    EXPECT_TRUE(bgm->isPaused());
    GameData::Gem(1);
    // Called directly, with no frames after it, so the music must resume within the call.
    cont().Click_Continue();
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_FALSE(bgm->isPaused());

    game().GameOver();
    EXPECT_TRUE(bgm->isPaused());
    loadPlay();  // a new game on the same track plays it again
    // The source was taken before the reload and is read again here, so it has to outlive the play
    // scene.
    frames(2);
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(Popups, EachTrackIsMadeOnceWhateverAsksForIt) {
    loadPlay();
    const int before = volley::musicTracksMade();
    const std::string& name = volley::SoundList::PlayMusic(7);
    engine::AudioClip* first = volley::SoundManager::LoadClip(name);
    ASSERT_NE(first, nullptr);
    volley::SoundManager::PrepareClip(name);
    EXPECT_EQ(volley::SoundManager::LoadClip(name), first);
    // At most one more, because the track may already have been made before this test asked for
    // it.
    EXPECT_LE(volley::musicTracksMade(), before + 1);
    const int after = volley::musicTracksMade();
    // The scene loaded again finds the same samples without making them again.
    loadPlay();
    // Checked only for being there, not for being the same clip object; the unchanged counter
    // shows that the samples were reused.
    EXPECT_NE(volley::SoundManager::LoadClip(name), nullptr);
    EXPECT_EQ(volley::musicTracksMade(), after);
}

}  // namespace testing_support
