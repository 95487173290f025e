// The home group, the panel swap, the settings panel, the back key and the exit
// popup, and the external pages.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/SoundList.h"
#include "assets/prefabs/AppUi.h"
#include "home/CtrHome.h"
#include "home/ExternalPages.h"
#include "home/MyInfo.h"
#include "home/PanelBase.h"
#include "home/PanelMyPage.h"
#include "home/PopupExit.h"
#include "home/PopupInputName.h"
#include "home_world.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tools/driver/Inspect.h"

namespace home_testing {
namespace {

using volley::GameData;
using volley::SoundList;

// Plays the home scene on the headless clock: a test loads it with a stored nickname, taps buttons
// or presses the back key, steps time forward and reads the result from scene objects, the play
// manager, the log and the sound list. The play manager's panelBase and isPopupOn are the shared
// state that decides who gets the back key. Flags change at once while fades and slides take time,
// so checks before a step look at state and checks after it look at the finished motion. Sounds
// and log lines pile up, so tests empty them before the action they count.
class HomeScreen : public HomeWorld {
protected:
    // Reads x alone, so the scale checks below say nothing about y.
    float homeScale() { return homeGroup().transform().localScale().x; }
};

// The nickname is stored before the scene loads, which is what keeps the name popup away;
// loadHome("") in a later test brings it up.
TEST_F(HomeScreen, ANamedPlayerSeesTheHomeGroupAndNoPopup) {
    loadHome("kite");
    EXPECT_EQ(countOf<volley::PopupInputName>(), 0);
    EXPECT_FALSE(pm().isPopupOn);
    EXPECT_FALSE(home().settingObjHaptic->activeSelf());
    for (const char* shown : {"Click_MyPage", "Click_Ball", "Click_Ranking", "Click_Shop"})
        EXPECT_TRUE(exists(shown)) << shown;
    // Gives the home group's entry time to finish, since alpha and scale are exact only at rest.
    step(0.3f);
    EXPECT_FLOAT_EQ(homeGroup().alpha(), 1);
    EXPECT_FLOAT_EQ(homeScale(), 1);
    EXPECT_TRUE(coinGem().object().activeInHierarchy());
    EXPECT_EQ(home()._MyInfo->textName->text(), "kite");
}

// The panel is registered in panelBase and the coin bar hidden in the click itself; the visible
// change runs in sequence, home group out first, then panel in.
TEST_F(HomeScreen, OpeningAPanelWaitsForTheHomeGroupThenClosingBringsItBack) {
    loadHome();
    step(0.5f);
    volley::PanelBase* panel = home().panelMyPage;
    home().Click_MyPage();
    EXPECT_EQ(pm().panelBase, panel);
    EXPECT_FALSE(coinGem().object().activeSelf());
    // At 0.25 s the group has grown to 1.15 and been switched off, while the panel has barely
    // begun to fade in (alpha under 0.2). Another 0.3 s completes it.
    step(0.25f);
    EXPECT_FALSE(homeGroup().object().activeSelf());
    EXPECT_NEAR(homeScale(), 1.15f, 1e-4);
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_LT(panel->canvasGroup->alpha(), 0.2f);
    step(0.3f);
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 1);

    home().Click_MyPage();  // already open: nothing
    // Throws away earlier sounds, so the count of one close sound below belongs to the back key
    // alone.
    soundsPlayed();
    backKey();
    EXPECT_TRUE(log.contains("CloseBackey"));
    EXPECT_EQ(pm().panelBase, nullptr);
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);  // the panel took the key
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_btn_close), 1);
    EXPECT_TRUE(coinGem().object().activeSelf());
    // panelBase was cleared as soon as the key was handled, but the panel object stays active
    // until its fade ends, so its state is read only after this wait.
    step(0.6f);
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_TRUE(homeGroup().object().activeSelf());
    EXPECT_FLOAT_EQ(homeGroup().alpha(), 1);
    EXPECT_NEAR(homeScale(), 1, 1e-4);
}

// Escape tapped quicker than a frame: down and up both come before the frame reads them.
TEST_F(HomeScreen, ABackKeyLetGoBeforeTheFrameStillAsksToQuit) {
    loadHome();
    auto& input = engine().addSubsystem<engine::SdlInput>(engine(), nullptr);
    SDL_Event e{};
    e.key.keysym.sym = SDLK_ESCAPE;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        // SDL_Event is a union whose members all begin with the type, so changing it here leaves
        // the Escape key set above in place.
        e.type = type;
        input.handle(e);
    }
    // By now the key is already up again. Input that only kept the held state would show this
    // frame nothing, so the press itself has to be remembered until a frame reads it.
    frames(1);
    EXPECT_EQ(countOf<volley::PopupExit>(), 1);
}

// Follows isPopupOn through its changes: with a popup on, the home ignores the back key; once it
// is off, the next press opens the exit popup.
TEST_F(HomeScreen, BackKeyOpensOneExitPopupOnlyWhenNothingIsOn) {
    loadHome("");  // the nickname popup is on
    backKey();
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);
    // Accepting the name takes the nickname popup away, and the two frames let that settle before
    // the key is pressed again.
    ASSERT_TRUE(tap("ClickOK"));
    frames(2);

    backKey();
    ASSERT_EQ(countOf<volley::PopupExit>(), 1);
    EXPECT_TRUE(pm().isPopupOn);
    step(0.2f);
    auto* exit = engine().findObjectOfType<volley::PopupExit>();
    EXPECT_FLOAT_EQ(exit->canvasGroup->alpha(), 1);
    EXPECT_FLOAT_EQ(exit->popup->transform().localScale().x, 1);

    // backKey runs two frames, one with the key down and one after release, so a second popup made
    // by the home in either of them would be counted here.
    backKey();  // the popup's own key closes it; the home makes no second one
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);
    EXPECT_FALSE(pm().isPopupOn);

    // Opening once more shows that closing by key left nothing blocked; this time the popup's own
    // button closes it, with the same end state.
    backKey();
    ASSERT_EQ(countOf<volley::PopupExit>(), 1);
    ASSERT_TRUE(tap("Close"));
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);
    EXPECT_FALSE(pm().isPopupOn);
}

// With asksBeforeQuit off, the order of claims on the key stays the same: an open panel first, and
// only then the home, which quits directly instead of making a popup.
TEST_F(HomeScreen, WhereLeavingIsNotAskedTheBackKeyAtTheHomeQuits) {
    engine().app().asksBeforeQuit = false;
    loadHome();
    home().Click_MyPage();
    step(0.6f);
    backKey();  // an open panel still takes the key
    EXPECT_EQ(pm().panelBase, nullptr);
    EXPECT_FALSE(engine::Application::quitRequested());
    // Lets the panel leave and the home group return before the second press.
    step(0.6f);
    backKey();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(countOf<volley::PopupExit>(), 0);
}

TEST_F(HomeScreen, ExitPopupQuitsOnce) {
    loadHome();
    backKey();
    step(0.2f);
    ASSERT_TRUE(tap("Click_Okay"));
    EXPECT_TRUE(engine::Application::quitRequested());
    auto* exit = engine().findObjectOfType<volley::PopupExit>();
    // Called directly on the popup, which can still be found after the first tap because the
    // request to quit does not end the test's engine.
    exit->Click_Okay();
    int quits = 0;
    // quitRequested() would be true after one request or two, so the "Quit" log lines are counted
    // instead; each match adds 1.
    for (const auto& line : log.lines()) quits += line.text == "Quit";
    EXPECT_EQ(quits, 1);
}

// Opening sets the flag, the lock and the dim at once, then slides the panel in and shrinks the
// home group to 0.9, where opening a panel grows it to 1.15.
TEST_F(HomeScreen, SettingsPanelSlidesWithItsDimAndLockScreen) {
    loadHome();
    step(0.5f);
    soundsPlayed();
    ASSERT_TRUE(tap("Click_Settings"));
    EXPECT_TRUE(home().isOpenSetting);
    EXPECT_TRUE(home().lockScreen->activeSelf());
    EXPECT_TRUE(home().settingDim->object().activeSelf());
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_btn_in), 1);
    step(0.3f);
    EXPECT_FLOAT_EQ(home().panelSetting->anchoredY(), home().posOpenY);
    EXPECT_FLOAT_EQ(home().settingDim->alpha(), 1);
    EXPECT_NEAR(homeScale(), 0.9f, 1e-4);
    EXPECT_FALSE(home().settingObjHaptic->activeSelf());

    // The lock takes taps meant for the home group under it.
    ASSERT_TRUE(tap("ClickPlay"));
    // The tap above reports true although the lock took it, so these two checks are what show that
    // play did not start.
    EXPECT_FALSE(start().object().activeSelf());
    EXPECT_FALSE(pm().isLoadScene);

    // The back key does not close the settings: the exit popup opens above them.
    backKey();
    // Open settings count neither as a panel nor as a popup for the back key, so the press goes on
    // to the home.
    EXPECT_EQ(countOf<volley::PopupExit>(), 1);
    EXPECT_TRUE(home().isOpenSetting);
    // Closes the exit popup, which would otherwise lie over the settings' close button.
    backKey();

    ASSERT_TRUE(tap("Click_SettingsClose"));
    EXPECT_FALSE(home().isOpenSetting);
    EXPECT_FALSE(home().lockScreen->activeSelf());
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_btn_close), 1);
    step(0.3f);
    EXPECT_FLOAT_EQ(home().panelSetting->anchoredY(), home().posCloseY);
    EXPECT_FALSE(home().settingDim->object().activeSelf());
    EXPECT_NEAR(homeScale(), 1, 1e-4);
}

TEST_F(HomeScreen, TheSettingsSwitchesShowAndStoreTheirValue) {
    // One row per switch. The label is looked up through the home on each call, and stored reads
    // GameData, so the shown text and the kept value are checked separately.
    struct Case {
        const char* button;
        engine::Text* (*label)(volley::CtrHome&);
        bool (*stored)();
    };
    const Case cases[] = {
        {"Click_CalmMotion", [](volley::CtrHome& h) { return h.textCalmMotion; },
         [] { return GameData::CalmMotion(); }},
        {"Click_LargeText", [](volley::CtrHome& h) { return h.textLargeText; },
         [] { return GameData::LargeText(); }},
        {"Click_BlockPalette", [](volley::CtrHome& h) { return h.textBlockPalette; },
         [] { return GameData::BlockPalette() == GameData::kPaletteSafe; }},
    };
    loadHome();
    step(0.5f);
    ASSERT_TRUE(tap("Click_Settings"));
    step(0.3f);
    // Two taps bring a switch back to OFF, so no row leaves its setting on for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(c.label(home()), nullptr);
        EXPECT_EQ(c.label(home())->text(), "OFF");
        ASSERT_TRUE(tap(c.button));
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(c.label(home())->text(), "ON");
        ASSERT_TRUE(tap(c.button));
        EXPECT_FALSE(c.stored());
        EXPECT_EQ(c.label(home())->text(), "OFF");
    }
    ASSERT_TRUE(tap("Click_LargeText"));
    EXPECT_FLOAT_EQ(engine::Text::scale(), GameData::kLargeTextScale);
    // The next home shows the stored value.
    loadHome();
    EXPECT_EQ(home().textLargeText->text(), "ON");
    // Without this the large text setting would still be on when the test ends, and Text::scale()
    // belongs to no single label.
    GameData::LargeText(false);
}

// Four toggles: open, close, open, close. The middle two fall in the same frame and the others
// come three frames apart, so slides are cut short midway. A slide left over from an earlier
// toggle must not move the panel or bring the dim back after the last close.
TEST_F(HomeScreen, AQuickSecondToggleEndsClosedWithTheDimGone) {
    loadHome();
    step(0.5f);
    home().Click_Settings();
    frames(3);
    home().Click_Settings();
    home().Click_Settings();
    frames(3);
    home().Click_Settings();
    step(0.4f);
    EXPECT_FALSE(home().isOpenSetting);
    EXPECT_FALSE(home().lockScreen->activeSelf());
    EXPECT_FALSE(home().settingDim->object().activeSelf());
    EXPECT_FLOAT_EQ(home().panelSetting->anchoredY(), home().posCloseY);
}

TEST_F(HomeScreen, ExternalPagesComeFromTheSettingsFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "volley_home_pages";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the text is on disk before loadHome() reads it.
        std::ofstream f(dir / volley::ExternalPages::kFileName);
        f << "# addresses\nreview = https://example.com/review\nsocial=ftp://nope\n";
    }
    engine().app().settingsPath = dir.string();
    // Takes the place of the system's opener and accepts every address; what was asked for is then
    // read from openedUrls.
    engine().app().urlOpener = [](const std::string&) { return true; };
    loadHome();
    step(0.5f);
    home().Click_Settings();
    step(0.3f);
    soundsPlayed();
    for (const char* b : {"Click_Review", "Click_OtherGames", "Click_Facebook"}) ASSERT_TRUE(tap(b)) << b;
    const volley::ExternalPages builtIn;
    const std::vector<std::string> expected = {"https://example.com/review", builtIn.otherGames, builtIn.social};
    EXPECT_EQ(engine().app().openedUrls, expected);
    EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_btn_in), 3);
    EXPECT_TRUE(log.contains(":3: 'social' is not an http(s) address"));
    // A bad line is warned about once, not at every visit of the home.
    log.clear();
    loadHome();
    step(0.5f);
    EXPECT_FALSE(log.contains("is not an http(s) address"));
    // The file's address is still read, so the silence on the second visit does not come from the
    // file being passed over.
    EXPECT_EQ(volley::ExternalPages::Load(dir.string()).review, "https://example.com/review");
    std::filesystem::remove_all(dir);
}

TEST_F(HomeScreen, APageThatCannotBeOpenedSaysSo) {
    bool opens = false;
    // Captures opens by reference, so the loop can change the answer between taps without setting
    // a new opener.
    engine().app().urlOpener = [&opens](const std::string&) { return opens; };
    loadHome();
    step(0.5f);
    home().Click_Settings();
    step(0.3f);
    for (const char* b : {"Click_Review", "Click_OtherGames", "Click_Facebook"}) {
        SCOPED_TRACE(b);
        // Refused at once (no xdg-open), or taken and refused later (no browser).
        for (bool later : {false, true}) {
            opens = later;
            ui().textToast->setText("");
            soundsPlayed();
            ASSERT_TRUE(tap(b));
            if (later) {
                EXPECT_EQ(toast(), "");
                // Stands for a refusal that arrives after the opener said yes: the counter goes
                // up, and the next frame notices it and shows the toast.
                engine().app().urlRefusals->fetch_add(1);
                frames(1);
            }
            EXPECT_EQ(toast(), volley::CtrHome::kPageNotOpened);
            EXPECT_EQ(count(soundsPlayed(), SoundList::sound_common_sfx_error), 1);
        }
    }
    // A page that opens says nothing.
    ui().textToast->setText("");
    // opens is still true from the last round, so this tap succeeds and no refusal follows.
    ASSERT_TRUE(tap("Click_Review"));
    frames(2);
    EXPECT_EQ(toast(), "");
}

// A toast shows where no control is: under the top bar of the home and of a panel.
TEST_F(HomeScreen, AToastLeavesTheTopBarsButtonsFree) {
    auto rectOf = [this](const std::string& name) {
        engine::Rect r{};
        engine::SceneObject* o = engine().findObject(name);
        EXPECT_TRUE(o && volley::inspectScreenRect(*o, r)) << name;
        return r;
    };
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        // Strict comparisons let rectangles touch: with a from 0 to 10 and b starting at 10, 10 <
        // 10 fails and there is no overlap.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    loadHome();
    step(0.5f);
    for (bool inPanel : {false, true}) {
        SCOPED_TRACE(inPanel ? "shop" : "home");
        if (inPanel) {
            ASSERT_TRUE(tap("Click_Shop"));
            step(0.6f);
        }
        volley::showToast("Not enough gem.");
        step(0.3f);
        const engine::Rect toast = rectOf("toastPanel");
        for (const char* control : {inPanel ? "panelShop/Close" : "Click_Settings", "_CoinGem"})
            EXPECT_FALSE(overlaps(toast, rectOf(control))) << control;
        // Also fails for the zero rectangle that rectOf returns when the object is not found.
        EXPECT_GT(toast.y, 0);
        // The toast must be gone before the next round, or the shop's check could measure the
        // home's one.
        step(2.0f);  // gone again
    }
}

TEST_F(HomeScreen, SettingsLinesThatAreNotAddressesKeepTheBuiltInOnes) {
    const volley::ExternalPages builtIn;
    struct Case {
        const char* text;
        std::string review;
        int warnings;
    };
    const Case cases[] = {
        {"", builtIn.review, 0},
        {"\n# only a comment\n\n", builtIn.review, 0},
        {"review = https://a.example\r\n", "https://a.example", 0},
        {"review https://a.example\n", builtIn.review, 1},
        {"colour = https://a.example\n", builtIn.review, 1},
        {"review = https://\n", builtIn.review, 1},
        {"review = javascript:alert(1)\nreview = http://b.example\n", "http://b.example", 1},
        // The scheme in any case; a port, a path, a query.
        {"review = HTTPS://A.example:8443/app?id=1&x=%20#top\n", "HTTPS://A.example:8443/app?id=1&x=%20#top", 0},
        {"\xEF\xBB\xBFreview = https://bom.example\n", "https://bom.example", 0},
        // What must never reach the system's opener.
        {"review = https://a.example/x y\n", builtIn.review, 1},
        {"review = https://a.example/\"quoted\"\n", builtIn.review, 1},
        {"review = https://a.example/\x01\n", builtIn.review, 1},
        {"review = https://user@evil.example\n", builtIn.review, 1},
        {"review = https://a.example/\xc3\xa9\n", builtIn.review, 1},
        {"review = https://-a.example\n", builtIn.review, 1},
        {"review = https://a.example:99999\n", builtIn.review, 1},
        {"review = https:///path\n", builtIn.review, 1},
        {"review = https://a.example`ls`\n", builtIn.review, 1},
    };
    for (const Case& c : cases) {
        log.clear();
        volley::ExternalPages pages = volley::ExternalPages::Parse(c.text, "settings.txt");
        EXPECT_EQ(pages.review, c.review) << c.text;
        // No row names social, so a bad review line must not disturb it.
        EXPECT_EQ(pages.social, builtIn.social) << c.text;
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.warnings) << c.text;
    }
    // The ranking server: none unless a good address is given.
    const std::pair<const char*, std::string> rankingCases[] = {
        {"", ""},
        {"ranking = http://127.0.0.1:8080\n", "http://127.0.0.1:8080"},
        {"ranking = https://rank.example/volley\n", "https://rank.example/volley"},
        {"ranking = file:///etc/passwd\n", ""},
        {"ranking = http://user@rank.example\n", ""},
    };
    for (const auto& [text, ranking] : rankingCases) {
        log.clear();
        volley::ExternalPages pages = volley::ExternalPages::Parse(text, "settings.txt");
        EXPECT_EQ(pages.ranking, ranking) << text;
        EXPECT_EQ(log.count(engine::LogLevel::Warning), ranking.empty() && *text ? 1 : 0) << text;
    }
    {
        // A NUL in the middle, and a line of 5 MB.
        log.clear();
        std::string text = "review = https://a.example/";
        // Added as a single char, because a C string would end at the NUL and lose it.
        text += '\0';
        text += "x\nsocial = https://" + std::string(5 << 20, 'a') + ".example\n";
        volley::ExternalPages pages = volley::ExternalPages::Parse(text, "settings.txt");
        EXPECT_EQ(pages.review, builtIn.review);
        EXPECT_EQ(pages.social, builtIn.social);
        // One warning for the line with the NUL and one for the long host name.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 2);
        for (const testing_support::LogLine& l : log.lines()) {
            EXPECT_LT(l.text.size(), 200u) << "the bad text is not repeated whole";
        }
        const std::string longest = "https://a.example/" + std::string(volley::ExternalPages::kMaxAddressLength - 18, 'p');
        EXPECT_TRUE(volley::ExternalPages::IsWebAddress(longest));
        EXPECT_FALSE(volley::ExternalPages::IsWebAddress(longest + "p"));
    }
    // No file at all: the built-in addresses, quietly.
    log.clear();
    EXPECT_EQ(volley::ExternalPages::Load("/nonexistent/volley").review, builtIn.review);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

// A FIFO as settings.txt once held the home's start forever, a link to /dev/zero ran out
// of memory, and a file of junk logged a warning for each of its lines.
TEST_F(HomeScreen, ASettingsFileOfJunkOrThatIsNoFileIsToldInAFewLines) {
    namespace fs = std::filesystem;
    const volley::ExternalPages builtIn;
    // The process id keeps runs side by side apart. Leftovers are removed first, because mkfifo
    // and create_symlink both fail on a path that already exists.
    const fs::path root = fs::temp_directory_path() / ("volley_home_settings_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Makes the directory, lets the callable create the settings file in it in whatever form, and
    // returns the directory, which is what Load takes.
    auto dirWith = [&](const std::string& name, auto make) {
        fs::create_directories(root / name);
        make(root / name / volley::ExternalPages::kFileName);
        return (root / name).string();
    };
    // The files are created while this table is being filled, so all three exist before the first
    // Load. The big one has 100000 bytes, over the 65536 of 64 KiB.
    const std::pair<std::string, std::string> refused[] = {
        {dirWith("fifo", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }), "is a FIFO, not a regular file"},
        {dirWith("zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }), "is a device, not a regular file"},
        {dirWith("big", [](const fs::path& f) { std::ofstream(f) << std::string(100000, '#'); }),
         "is larger than 64 KiB"},
    };
    for (const auto& [dir, reason] : refused) {
        log.clear();
        EXPECT_EQ(volley::ExternalPages::Load(dir).review, builtIn.review) << dir;
        // One warning for the whole file: it is refused before its lines are looked at.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 1) << dir;
        EXPECT_TRUE(log.contains(reason + "; the built-in addresses stay")) << dir;
    }

    const std::string junk = dirWith("junk", [](const fs::path& f) {
        std::ofstream out(f);
        for (int i = 0; i < 1000; ++i) out << "\x7f\x01 junk " << i << "\n";
        out << "review = https://after.example\n";
    });
    log.clear();
    EXPECT_EQ(volley::ExternalPages::Load(junk).review, "https://after.example") << "good lines still count";
    EXPECT_EQ(log.count(engine::LogLevel::Warning), volley::ExternalPages::kWarnedLines + 1);
    EXPECT_TRUE(log.contains(":5: expected key = address"));
    EXPECT_FALSE(log.contains(":6: "));
    EXPECT_TRUE(log.contains("settings.txt: 995 more lines skipped, 1000 in all"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace home_testing
