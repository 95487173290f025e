// Play on the home: a new game below turn 20, else the resume offer at half the saved
// turn and score, which stays the same until it is bought.
#include "app/SoundList.h"
#include "home_world.h"
#include "support/FailingStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace home_testing {
namespace {

using volley::GameData;
using volley::SoundList;

// Unlike the other home fixtures here it loads nothing in SetUp, because the saved game has to be
// stored before the home is loaded. The tests call save(), then loadHome(), then press Play.
class StartPanel : public HomeWorld {
protected:
    void save(int turn, int score) {
        GameData::Save_Turn(turn);
        GameData::Save_Score(score);
    }
    std::string offer() { return start().textTurnScore->text(); }
    // The label mixes size tags with plain numbers. The score has no thousands separator, unlike
    // the ones on the profile and ranking pages.
    static std::string offerText(int turn, int score) {
        return "<size=18>TURN</size> " + std::to_string(turn) + " <size=18>SCORE</size> " + std::to_string(score);
    }
    void pressPlay() {
        ASSERT_TRUE(tap("ClickPlay"));
        step(0.3f);
    }
    void closePanel() {
        ASSERT_TRUE(tap("Close"));
        step(0.3f);
    }
};

TEST_F(StartPanel, BelowTurn20PlayStartsANewGameAtOnce) {
    // 19 is the highest turn that still gets no offer; 20, the lowest that does, is used in the
    // next test.
    save(19, 5000);
    loadHome();
    step(0.5f);
    soundsPlayed();
    ASSERT_TRUE(tap("ClickPlay"));
    EXPECT_FALSE(start().object().activeSelf());
    EXPECT_FALSE(pm().isSaveGameStart);
    // Reading the sounds empties the list, so one reading is kept and all three sounds are counted
    // in it.
    const auto sounds = soundsPlayed();
    for (const char* s : {SoundList::sound_home_btn_start, SoundList::sound_common_btn_in, SoundList::sound_play_sfx_in})
        EXPECT_EQ(count(sounds, s), 1) << s;
    finishLoad();
    EXPECT_EQ(sceneName(), volley::Data::scene_play);
    // Starting a new game leaves the saved one alone: it is still 19 and 5000 once the play scene
    // is up.
    EXPECT_EQ(GameData::Save_Turn(), 19);
    EXPECT_EQ(GameData::Save_Score(), 5000);
}

TEST_F(StartPanel, TheOfferIsHalfTheSavedGameAndLookingAtItCostsNothing) {
    struct Case {
        int turn, score, shownTurn, shownScore;
    };
    // Halves are rounded down: 1001 gives 500, 41 gives 20 and 77 gives 38.
    for (const Case c : {Case{20, 1001, 10, 500}, Case{41, 77, 20, 38}}) {
        save(c.turn, c.score);
        loadHome();
        step(0.5f);
        // Showing the offer again is the point. If half were stored each time the panel opened,
        // the second showing of 20 and 1001 would offer 5 and 250.
        for (int showing = 0; showing < 3; ++showing) {
            pressPlay();
            ASSERT_TRUE(start().object().activeSelf()) << c.turn;
            EXPECT_EQ(offer(), offerText(c.shownTurn, c.shownScore));
            EXPECT_FLOAT_EQ(start().canvasGroup->alpha(), 1);
            // The home behind the panel shrinks to 0.9 while the panel is up and returns to full
            // size when it closes.
            EXPECT_NEAR(homeGroup().transform().localScale().x, 0.9f, 1e-4);
            EXPECT_TRUE(start().icongem->activeSelf());
            EXPECT_FALSE(start().iconAds->activeSelf());
            closePanel();
            EXPECT_FALSE(start().object().activeSelf());
            EXPECT_NEAR(homeGroup().transform().localScale().x, 1, 1e-4);
            EXPECT_EQ(GameData::Save_Turn(), c.turn);
            EXPECT_EQ(GameData::Save_Score(), c.score);
        }
        EXPECT_FALSE(pm().isLoadScene);
    }
}

TEST_F(StartPanel, TheResumeGlowPulsesWhileShown) {
    save(30, 100);
    loadHome();
    step(0.5f);
    // Taps directly, because pressPlay() would step a further 0.3 seconds and shift the moments
    // the glow is read at.
    ASSERT_TRUE(tap("ClickPlay"));
    EXPECT_GT(start().replayLight->alpha(), 0.9f);  // from 1, one frame in
    // The glow takes half a second from bright to dark and another half back, so these steps land
    // close to its turning points. The limits of 0.9 and 0.1 leave room for the frames around
    // them.
    step(0.5f);
    EXPECT_LT(start().replayLight->alpha(), 0.1f);
    step(0.5f);
    EXPECT_GT(start().replayLight->alpha(), 0.9f);
    step(0.5f);
    EXPECT_LT(start().replayLight->alpha(), 0.1f);
}

TEST_F(StartPanel, ResumeWithOneGemPaysItAndResumesFromTheValuesShown) {
    save(20, 1001);
    GameData::Gem(1);
    loadHome();
    step(0.5f);
    pressPlay();
    ASSERT_TRUE(tap("Click_Replay"));
    // If the second tap resumed as well, the values would be halved again, to 5 and 250, and the
    // checks below would show it.
    ASSERT_TRUE(tap("Click_Replay"));  // the guard: one payment
    EXPECT_EQ(GameData::Gem(), 0);
    EXPECT_TRUE(pm().isSaveGameStart);
    EXPECT_EQ(GameData::Save_Turn(), 10);
    EXPECT_EQ(GameData::Save_Score(), 500);
    finishLoad();
    EXPECT_EQ(sceneName(), volley::Data::scene_play);
}

// The gem and the halved saved game are one purchase: when it cannot be saved, nothing of
// it is kept and no resume starts.
TEST_F(StartPanel, AResumeThatCannotBeSavedKeepsTheGemAndTheSavedGame) {
    // Put in place before anything is saved, so the game and the gem are stored in the store that
    // later refuses.
    testing_support::FailingStore& store = testing_support::useFailingStore(engine());
    save(20, 1001);
    GameData::Gem(1);
    loadHome();
    step(0.5f);
    pressPlay();
    store.failCommits = true;
    ASSERT_TRUE(tap("Click_Replay"));
    EXPECT_EQ(GameData::Gem(), 1);
    EXPECT_EQ(GameData::Save_Turn(), 20);
    EXPECT_EQ(GameData::Save_Score(), 1001);
    EXPECT_FALSE(pm().isSaveGameStart);
    EXPECT_FALSE(pm().isLoadScene);
    // isClick is what blocks a repeated tap. It has to be let go after a failure, or the second
    // tap below would do nothing.
    EXPECT_FALSE(start().isClick) << "the panel stays usable";
    store.failCommits = false;
    // With saving back at work the same open panel completes the purchase, and the values are
    // halved once, 20 to 10, with no trace of the failed try.
    ASSERT_TRUE(tap("Click_Replay"));
    EXPECT_EQ(GameData::Gem(), 0);
    EXPECT_EQ(GameData::Save_Turn(), 10);
    EXPECT_TRUE(pm().isSaveGameStart);
}

TEST_F(StartPanel, ResumeWithNoGemIsRefusedAndThePanelStaysUsable) {
    save(24, 300);
    GameData::Gem(0);
    loadHome();
    step(0.5f);
    pressPlay();
    soundsPlayed();
    ASSERT_TRUE(tap("Click_Replay"));
    EXPECT_EQ(toast(), "Not enough gem.");
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_error), 1);
    EXPECT_FALSE(start().isClick);
    EXPECT_FALSE(pm().isSaveGameStart);
    EXPECT_EQ(GameData::Gem(), 0);
    EXPECT_EQ(GameData::Save_Turn(), 24);
    ASSERT_TRUE(tap("Click_Replay"));  // asked again, refused again
    // The sounds were emptied by the count after the first refusal, so one here means the second
    // tap was refused with a sound of its own.
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_error), 1);
    closePanel();
    EXPECT_FALSE(start().object().activeSelf());
    EXPECT_FALSE(pm().isLoadScene);

    // A new game from the panel leaves the saved game as it was.
    pressPlay();
    // Two buttons have nearly the same name: ClickPlay is on the home and brings up the offer,
    // while Click_Play is on the panel and starts a new game.
    ASSERT_TRUE(tap("Click_Play"));
    finishLoad();
    EXPECT_EQ(sceneName(), volley::Data::scene_play);
    EXPECT_FALSE(pm().isSaveGameStart);
    // Still 24 and not 12, since the saved turn is halved only when a resume is paid for.
    EXPECT_EQ(GameData::Save_Turn(), 24);
}

TEST_F(StartPanel, TheCurrencyDisplayShrunkByThePanelIsWholeAgainBackHome) {
    save(30, 100);
    loadHome();
    step(0.5f);
    pressPlay();
    // Taken before two scene changes and read after them, so the test relies on the display living
    // on from scene to scene. That is also why the panel's change to it could carry over.
    auto* display = coinGem().object().getComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(display->alpha(), 0.5f);
    // Leaves by starting a game and not by closing the panel, so the closing steps do not get the
    // chance to restore the display.
    ASSERT_TRUE(tap("Click_Play"));
    finishLoad();
    pm().LoadScene(volley::Data::scene_home);
    finishLoad();
    step(0.5f);
    EXPECT_FLOAT_EQ(display->alpha(), 1);
    EXPECT_FLOAT_EQ(coinGem().transform().localScale().x, 1);
}

TEST_F(StartPanel, BackKeyOverThePanelOpensTheExitPopupAbove) {
    save(40, 10);
    loadHome();
    step(0.5f);
    pressPlay();
    // The offer does not take the back key for itself: the exit popup opens over it and the panel
    // stays as it was.
    backKey();
    EXPECT_TRUE(pm().isPopupOn);
    EXPECT_TRUE(start().object().activeSelf());
}

}  // namespace
}  // namespace home_testing
