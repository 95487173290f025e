/*
 * Sets up the app's frame at start and builds the splash and title scenes, then supplies a list of
 * scripted screens for taking pictures. Scene builders are stored as callbacks and make their
 * objects through the current engine. Each picture entry pairs a scene with a script that may fill
 * the player's store, press controls and step frames until the wanted moment. The scripts share
 * GameData and the engine's clock, so they write the values they depend on, and the order of the
 * list matters for the last entry.
 */
#include "assets/scenes/AppScenes.h"

#include <memory>

#include "app/CommonUI.h"
#include "app/CtrSplash.h"
#include "app/CtrTitle.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/LoadingAnim.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "assets/art/AppArt.h"
#include "assets/art/ArtQueue.h"
#include "assets/art/FlagArt.h"
#include "assets/art/HomeArt.h"
#include "assets/art/ShopArt.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/CommonUIPrefab.h"
#include "assets/sounds/GameSounds.h"
#include "assets/scenes/HomeScene.h"
#include "assets/scenes/ResultScene.h"
#include "home/CtrHome.h"
#include "home/PanelBallSkin.h"
#include "home/PanelBallSkinList.h"
#include "home/PanelMyPage.h"
#include "home/PanelMyPageScroll.h"
#include "home/PanelRanking.h"
#include "home/PanelShop.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play/Replay.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffectText.h"
#include "play_ui/CtrUI.h"
#include "play_ui/Watching.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley {

namespace {

using engine::SceneObject;

// The builders receive no engine, so one must be current whenever a scene is built.
engine::Engine& eng() { return engine::Engine::current(); }

// Marked as main so that Camera::main() finds it; each scene built here makes its own.
void camera() {
    SceneObject* cam = eng().createObject("Main Camera");
    auto* c = cam->addComponent<engine::Camera>();
    c->setMain(true);
    c->setBackgroundColor(palette::background());
}

// The backdrop is added first, so whatever the scene adds later draws over it, and it takes no
// raycasts because it fills the whole canvas.
SceneObject* sceneCanvas(const char* name) {
    SceneObject* root = engine::createUiObject(name);
    root->addComponent<engine::Canvas>();
    SceneObject* bg = ui::fill(root, "Backdrop");
    ui::image(*bg, "app_backdrop", engine::Color::white())->setRaycastTarget(false);
    return root;
}

// A scene's own loading indicator, low on the screen, hidden until it is asked for.
LoadingAnim* loadingIndicator(SceneObject* canvas) {
    // The panel is 240 high. The spinner fills its top 112 and the label lies 20 to 80 above its
    // bottom, so 48 units stay free between them.
    SceneObject* panel = ui::node(canvas, "canvasGroupLoading", {0.5f, 0}, {0.5f, 0}, {0, 260}, {400, 240});
    auto* group = panel->addComponent<engine::CanvasGroup>();
    // Hidden twice, by alpha 0 here and by being inactive below; showing it takes both changes,
    // which is why the animation component gets the group as well as the spinner.
    group->setAlpha(0);
    // Pivoted at its middle, so it spins in place instead of circling its top edge.
    SceneObject* spin = ui::node(panel, "loading", {0.5f, 1}, {0.5f, 0.5f}, {0, -56}, {112, 112});
    ui::image(*spin, "app_spinner", engine::Color::white())->setRaycastTarget(false);
    SceneObject* label = ui::node(panel, "LoadingText", {0.5f, 0}, {0.5f, 0}, {0, 20}, {400, 60});
    ui::text(*label, "Loading", 36, palette::textDim());
    panel->setActive(false);
    auto* anim = panel->addComponent<LoadingAnim>();
    anim->canvasGroupLoading = group;
    anim->loading = &spin->transform();
    return anim;
}

// The controller is an object of its own beside the canvas and reaches the picture and the
// indicator through the pointers set here.
void buildSplash() {
    camera();
    SceneObject* canvas = sceneCanvas("Canvas");
    SceneObject* logo = ui::node(canvas, "imageZandrel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {640, 640});
    auto* img = ui::image(*logo, "app_studio_logo", engine::Color::white());
    img->setRaycastTarget(false);
    SceneObject* ctr = eng().createObject("CtrSplash");
    auto* splash = ctr->addComponent<CtrSplash>();
    splash->imageZandrel = img;
    // Where the title's will be, so it carries on through the load.
    splash->loadingAnim = loadingIndicator(canvas);
}

// The controller receives the indicator alone; the title picture is plain decoration that nothing
// here keeps a pointer to.
void buildTitle() {
    camera();
    SceneObject* canvas = sceneCanvas("Canvas");
    SceneObject* art = ui::node(canvas, "TitleArt", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {960, 820});
    ui::image(*art, "app_title_art", engine::Color::white())->setRaycastTarget(false);
    SceneObject* ctr = eng().createObject("CtrTitle");
    ctr->addComponent<CtrTitle>()->loadingAnim = loadingIndicator(canvas);
}

}  // namespace

// The lambdas run when a scene is loaded, not now, so registering creates no objects. The scene
// argument goes unused because the builders create through eng().
void registerAppScenes(engine::Engine& e) {
    e.scenes().registerScene(Data::scene_splash, [](engine::Scene&) { buildSplash(); });
    e.scenes().registerScene(Data::scene_title, [](engine::Scene&) { buildTitle(); });
    registerHomeScene(e);
}

// Start-up order: the frame's own art comes first because the splash asks for its sprites by name,
// and the scenes come last, once art, sounds and the common UI have been registered or queued.
void registerAppFrame(engine::Engine& e) {
    registerAppArt(e);
    // Beside the portrait frame, the play background carries on, dimmed outwards.
    if (auto* rs = e.subsystem<engine::RenderSystem>())
        rs->setBackdrop({palette::backgroundTop(), palette::background(), engine::Color{0.02f, 0.01f, 0.05f, 0.55f}});
    // These sets are queued instead of registered on the spot. A sprite that is asked for before
    // it exists shows as a plain rectangle, so art the first scenes need does not belong in this
    // queue.
    deferArt(e, registerHomeArt);
    deferArt(e, registerShopArt);
    deferArt(e, registerFlagArt);
    registerGameSounds(e);
    registerCommonUI(e);
    registerAppScenes(e);
}

namespace {
// The pictures after the first run show a player with a little history.
void namedPlayer() {
    // The name must not be empty, since an empty one is what brings up the first-run popup. Icon 1
    // is unlocked before it is selected, so the chosen icon is one the player owns; the profile
    // pictures rely on this to swipe on to icons that are still locked.
    GameData::NickName("Kitebird");
    GameData::PlayerLevel(4);
    GameData::PlayerExp(18000);
    GameData::Coin(1250);
    GameData::Gem(12);
    GameData::IconUnlock(1, true);
    GameData::Select_Icon(1);
    GameData::BestScore(12345);
    GameData::BestTurn(46);
    GameData::CountPlay(38);
    GameData::CountBreakBricks(2718);
    GameData::CountAllClear(5);
    GameData::CountLuckyBonus(12);
    GameData::CountHighestCombo(9);
}

// The longest name and numbers the store holds: nothing may run out of its box.
void limitPlayer() {
    // Starts from the named player and overrides the fields that can grow. Twelve wide letters
    // match the nickname field's limit of 12, and 2000000000 still fits a signed 32-bit integer,
    // whose top is 2147483647.
    namedPlayer();
    GameData::NickName("WWWWWWWWWWWW");
    GameData::PlayerLevel(9999);
    GameData::Coin(2000000000);
    GameData::Gem(2000000000);
    GameData::BestScore(2000000000);
    GameData::BestTurn(99999);
}

// A player in the middle of the shipped hundred: their row shows the place.
void rankedPlayer() {
    // Replaces the named player's best turn of 46 with 64; the best score stays at 12345.
    namedPlayer();
    GameData::BestTurn(64);
    GameData::CountryCode("kr");
}

// Frames of 1/60 s: a screen settles before its picture.
void settle(engine::Engine& e, int frames) {
    // The step is fixed, so the same count gives the same moment on a fast or a slow machine: 30
    // frames are half a second of engine time.
    for (int i = 0; i < frames; ++i) e.frame(1.0f / 60.0f);
}

// The home settles, then one of its panels opens and fades in.
void openPanel(engine::Engine& e, void (CtrHome::*click)()) {
    // The frames before the click give the home time to start. Without a home the click is
    // skipped, but the frames still run.
    settle(e, 30);
    if (CtrHome* home = CtrHome::current()) (home->*click)();
    settle(e, 45);
}

// Choosing mode, swiped by finger from the chosen icon to `icon`.
void chooseIcon(engine::Engine& e, int icon) {
    // The profile page must be open already, so callers run openPanel with Click_MyPage first;
    // otherwise this returns without a swipe.
    CtrHome* home = CtrHome::current();
    if (!home || !home->panelMyPage) return;
    home->panelMyPage->Click_ChangeIcon();
    settle(e, 20);
    const float y = static_cast<float>(e.app().screenHeight) * 0.66f;
    const float x = static_cast<float>(e.app().screenWidth) * 0.8f;
    // One swipe per icon, going forward only: from selectNum 1 to icon 3 the loop runs twice, and
    // a target at or before the current icon gives no swipe. The start value is read once, after
    // the mode has settled.
    for (int step = home->panelMyPage->panelMyPageScroll->selectNum; step < icon; ++step) {
        // Press, move and release are handled in separate frames, as a real drag would arrive. On
        // a screen 1080 wide, x goes from 864 to 744.
        e.pointer().push({engine::PointerEvent::Kind::Down, {x, y}});
        e.frame(1.0f / 60.0f);
        e.pointer().push({engine::PointerEvent::Kind::Move, {x - 120, y}});
        e.frame(1.0f / 60.0f);
        e.pointer().push({engine::PointerEvent::Kind::Up, {x - 120, y}});
        settle(e, 20);
    }
}
}  // namespace

// Nothing runs while the list is built, apart from asking which scenes are registered; the scripts
// are called later with the engine they are to drive.
std::vector<ShotScreen> shotScreens(engine::Engine& engine) {
    std::vector<ShotScreen> screens = {
        {"splash", Data::scene_splash, 1.0f, {}},
        {"title", Data::scene_title, 1.0f, {}},
        // A first run: the nickname popup over the hidden home, a name half typed
        // with the keyboard up.
        {"home_first_run", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             // Cleared before any frame is stepped, so the home finds no name when it starts.
             GameData::NickName("");
             settle(e, 20);
             // The field is found by the object name that nameField gives it, so renaming it there
             // makes this script stop early.
             engine::SceneObject* o = e.findObject("textNickInput");
             auto* field = o ? o->getComponent<engine::InputField>() : nullptr;
             if (!field) return;
             field->select();
             // Ten characters, within the limit of 12, including a space and a mark although the
             // hint asks for letters and digits. The field is selected first, as a tap would do.
             field->typeText("Kite bird!");
             settle(e, 30);
         }},
        {"home", Data::scene_home, 2.0f, [](engine::Engine&) { namedPlayer(); }},
        {"home_limits", Data::scene_home, 2.0f, [](engine::Engine&) { limitPlayer(); }},
        {"home_profile_limits", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             limitPlayer();
             openPanel(e, &CtrHome::Click_MyPage);
         }},
        {"home_ranking_limits", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             limitPlayer();
             openPanel(e, &CtrHome::Click_Ranking);
         }},
        {"home_settings", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             settle(e, 30);
             if (CtrHome* home = CtrHome::current()) home->Click_Settings();
             settle(e, 30);
         }},
        {"home_start_panel", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             // The saved turn and score are in the store before ClickPlay reads the situation; 13
             // frames, about 0.22 s, then catch the panel while it still moves.
             GameData::Save_Turn(46);
             GameData::Save_Score(12345);
             settle(e, 30);
             if (CtrHome* home = CtrHome::current()) home->ClickPlay();
             settle(e, 13);  // in, the glow on its way down
         }},
        {"home_exit", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             settle(e, 30);
             // Acts out a press of the back key: newly down and held for one frame, then let go.
             // The exit popup thus opens through the normal key handling and not by a direct call.
             e.app().backKeyHeld = true;
             e.app().backKeyDownThisFrame = true;
             e.frame(1.0f / 60.0f);
             e.app().backKeyHeld = false;
             settle(e, 30);
         }},
        // Mid-flight coins and a toast over the home.
        {"home_reward", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             e.frame(1.0f / 60.0f);  // the home starts and shows the balances
             // Set after the home has started, so these changes happen while the balances are
             // already on screen.
             GameData::Coin(1200);
             GameData::Gem(35);
             // The common UI hangs on the play manager and outlives scenes; without it the script
             // ends with the plain home.
             PlayManager* pm = PlayManager::Instance();
             if (!pm || !pm->commonUI) return;
             pm->commonUI->_CoinGem->SetGem();
             pm->commonUI->_GetItem->GetCoin(250, {0, -1.5f});
             pm->commonUI->SetToast("Success!!");
             // 33 frames are 0.55 s; a much longer wait would let the flight finish.
             settle(e, 33);
         }},
        // The profile page: its statistics, choosing mode on a locked icon, and the
        // purchase popup for that icon.
        {"home_profile", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             // Kept games show their watch buttons (only whether there is one is read).
             GameData::ReplayBest("kept");
             GameData::ReplayLast("kept");
             openPanel(e, &CtrHome::Click_MyPage);
         }},
        {"home_profile_choose", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             openPanel(e, &CtrHome::Click_MyPage);
             // The named player has unlocked only icon 1 here, so two swipes on, icon 3 appears in
             // its locked state.
             chooseIcon(e, 3);
         }},
        // A video icon: the videos still to watch on its button.
        {"home_profile_video", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             openPanel(e, &CtrHome::Click_MyPage);
             chooseIcon(e, 4);
         }},
        {"home_buy_icon", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             openPanel(e, &CtrHome::Click_MyPage);
             chooseIcon(e, 3);
             // Click_Buy takes no icon, so the swipes must already have brought the wanted one
             // into place.
             if (CtrHome* home = CtrHome::current(); home && home->panelMyPage)
                 home->panelMyPage->panelMyPageScroll->Click_Buy();
             settle(e, 20);
         }},
        // The shop, the skin list with a row in each state, and the purchase popup for
        // a coin pack and for a skin.
        {"home_shop", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             openPanel(e, &CtrHome::Click_Shop);
         }},
        {"home_balls", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             // The skin is unlocked before it is selected, and all of this is written before the
             // list opens.
             GameData::BallUnlock(3, true);
             GameData::SelectBallNum(3);
             GameData::BallAds(2, 2);
             openPanel(e, &CtrHome::Click_Ball);
         }},
        {"home_buy_coins", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             // Raises the named player's 12 gems to 60 before the shop opens.
             GameData::Gem(60);
             openPanel(e, &CtrHome::Click_Shop);
             if (CtrHome* home = CtrHome::current(); home && home->panelShop) home->panelShop->Click_BuyCoin(1);
             settle(e, 20);
         }},
        {"home_buy_skin", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             namedPlayer();
             openPanel(e, &CtrHome::Click_Ball);
             CtrHome* home = CtrHome::current();
             // The rows are there once the panel has opened; index 1 is the second row, and the
             // size check keeps a shorter list from being read past its end.
             if (home && home->panelBallSkin && home->panelBallSkin->panelBallLists.size() > 1)
                 home->panelBallSkin->panelBallLists[1]->Click_List();
             settle(e, 20);
         }},
        // The ranking with the player's own row, and its indicator up as while a slow
        // fetch runs (the shipped file is read at once, so it is put up by hand).
        {"home_ranking", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             rankedPlayer();
             openPanel(e, &CtrHome::Click_Ranking);
         }},
        {"home_ranking_loading", Data::scene_home, 0.0f,
         [](engine::Engine& e) {
             rankedPlayer();
             openPanel(e, &CtrHome::Click_Ranking);
             CtrHome* home = CtrHome::current();
             PanelRanking* panel = home ? home->panelRanking : nullptr;
             if (!panel || !panel->content) return;
             // By now openPanel has run 45 frames after the click, so the list is filled. Hiding
             // it and raising the indicator afterwards keeps the finished read from taking the
             // indicator down again.
             panel->content->object().setActive(false);
             panel->Loading(true);
             settle(e, 20);
         }},
    };
    // Other screens join once their scenes exist.
    if (engine.scenes().hasScene(Data::scene_play)) {
        // Needs no script, since the scene as it starts is the picture.
        screens.push_back({"play", Data::scene_play, 2.0f, {}});
        // A volley in the air: the same press and release a finger makes.
        screens.push_back({"play_volley", Data::scene_play, 0.0f, [](engine::Engine& e) {
                               // Waits at most 600 frames, ten seconds, for the game to unlock,
                               // and checks before stepping, so a game that is ready costs no
                               // frame. When the limit is reached the script goes on anyway.
                               for (int i = 0; i < 600; ++i) {
                                   CtrGame* game = CtrGame::instance();
                                   if (game && !game->IsLock()) break;
                                   e.frame(1.0f / 60.0f);
                               }
                               Player* player = Player::instance();
                               engine::Camera* cam = engine::Camera::main();
                               if (!player || !player->guideLine || !cam) return;
                               engine::Vec3 from = player->guideLine->transform().position();
                               // The aim point is 4 units from the guide line's origin, tilted 28
                               // degrees off straight up: about 1.88 sideways and 3.53 up.
                               engine::Vec2 aim = engine::rotateDeg({0, 4}, 28);
                               // Pointer events are in screen pixels, so the world point goes
                               // through the main camera first.
                               engine::Vec2 at = cam->worldToScreenPoint(from + engine::Vec3(aim));
                               e.pointer().push({engine::PointerEvent::Kind::Down, at});
                               e.frame(1.0f / 60.0f);
                               e.pointer().push({engine::PointerEvent::Kind::Up, at});
                               // The release is handled in the first of these frames, so the
                               // volley has been flying for just under 0.75 s.
                               settle(e, 45);
                           }});
        // Shared by the scripts below, which capture it by value: this local is gone by the time
        // they run, so a reference would dangle.
        auto untilReady = [](engine::Engine& e) {
            // A paused screen taken before leaves the clock stopped.
            engine::Time::setTimeScale(1);
            for (int i = 0; i < 600; ++i) {
                CtrGame* game = CtrGame::instance();
                if (game && !game->IsLock()) break;
                e.frame(1.0f / 60.0f);
            }
        };
        // A long volley fast-forwarded: 150 balls still leaving after 4 s, tapped to 3x.
        screens.push_back({"play_fastforward", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               Player* player = Player::instance();
                               engine::Camera* cam = engine::Camera::main();
                               if (!player || !player->guideLine || !cam) return;
                               // Both counts are raised together and before the press, so the
                               // volley that is about to leave already has 150 balls.
                               player->ballMaxCount = player->ballCount = 150;
                               engine::Vec3 from = player->guideLine->transform().position();
                               engine::Vec2 aim = engine::rotateDeg({0, 4}, -20);
                               engine::Vec2 at = cam->worldToScreenPoint(from + engine::Vec3(aim));
                               e.pointer().push({engine::PointerEvent::Kind::Down, at});
                               e.frame(1.0f / 60.0f);
                               e.pointer().push({engine::PointerEvent::Kind::Up, at});
                               // Waits two frames past the fast-forward delay, because the button
                               // is of use only after it; a delay of 4 s gives 242 frames.
                               settle(e, static_cast<int>(Player::kFastForwardAfter * 60) + 2);
                               CtrUI* ui = CtrUI::instance();
                               if (!ui) return;
                               // Two clicks in a row bring the speed to 3x, and the frames after
                               // them show the volley at that speed.
                               ui->Click_FastForward();
                               ui->Click_FastForward();
                               settle(e, 12);
                           }});
        // The rocket charged, then its column choice open.
        screens.push_back({"play_rocket_ready", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               CtrUI* ui = CtrUI::instance();
                               if (!ui || !ui->_ButtonRocket) return;
                               // One short of the maximum, so the check that follows completes the
                               // charge by the usual counting path, with whatever it shows at that
                               // moment.
                               ui->_ButtonRocket->reloadCount = ui->_ButtonRocket->reloadMaxCount - 1;
                               ui->_ButtonRocket->CheckRocketCoolTime();
                               settle(e, 12);
                           }});
        screens.push_back({"play_rocket_aim", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               CtrUI* ui = CtrUI::instance();
                               if (!ui || !ui->_ButtonRocket) return;
                               // Reload fills the gauge at once, since here the charging itself is
                               // not the subject; the click then opens the column choice.
                               ui->_ButtonRocket->Reload();
                               ui->_ButtonRocket->Click_Rocket();
                               settle(e, 40);
                           }});
        screens.push_back({"play_rocket_flight", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               CtrUI* ui = CtrUI::instance();
                               if (!ui || !ui->_ButtonRocket) return;
                               ui->_ButtonRocket->Reload();
                               ui->_ButtonRocket->Click_Rocket();
                               // Picks a column right after opening the choice, with no frame
                               // between, so the choice is not seen on its own; 22 frames later,
                               // about 0.37 s, the rocket is under way.
                               ui->_ButtonRocket->Click_Rocket_Area(3);
                               settle(e, 22);
                           }});
        // The all-clear banner, first of a streak and then doubled, and the lucky bonus,
        // each caught mid-show. The board is emptied first, as a clearing shot leaves it.
        auto clearBoard = [](engine::Engine& e) {
            // Both loops walk copies of the lists, because destroying a block may change the
            // originals and would then invalidate the iteration. Null entries and blocks already
            // destroyed are passed over.
            if (CtrBlock* board = CtrBlock::instance())
                for (BlockGroup* row : std::vector<BlockGroup*>(board->blockGroups))
                    for (BlockBase* item : std::vector<BlockBase*>(row->blockBases))
                        if (item && !item->isDestory) item->Destory();
            // Lets the break effects play out, so the banner does not appear among them.
            settle(e, 30);
        };
        screens.push_back({"play_allclear", Data::scene_play, 0.0f, [untilReady, clearBoard](engine::Engine& e) {
                               untilReady(e);
                               clearBoard(e);
                               // The blocks were removed by hand and not by a shot, so the banner
                               // is asked for directly; 48 frames are 0.8 s into its show.
                               if (CtrUI* ui = CtrUI::instance()) ui->AllClear();
                               settle(e, 48);
                           }});
        screens.push_back({"play_allclear_x2", Data::scene_play, 0.0f, [untilReady, clearBoard](engine::Engine& e) {
                               untilReady(e);
                               clearBoard(e);
                               CtrUI* ui = CtrUI::instance();
                               CtrGame* game = CtrGame::instance();
                               if (!ui || !game || !ui->_ComboEffectText) return;
                               // As the turn controller leaves it after a cleared turn.
                               game->isAllClear = true;
                               // One earlier clear already counted, together with the flag above,
                               // makes the next one part of a streak; both must be set before
                               // AllClear is called.
                               ui->_ComboEffectText->allClearCount = 1;
                               ui->AllClear();
                               settle(e, 48);
                           }});
        screens.push_back({"play_lucky", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               // The bonus is shown over the board as it stands, so nothing is
                               // cleared first.
                               if (CtrUI* ui = CtrUI::instance()) ui->LuckyBonus();
                               settle(e, 30);
                           }});
        screens.push_back({"play_pause", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               // Pausing stops the game clock, so these frames move only what does
                               // not depend on scaled time. The next script that starts with
                               // untilReady sets the clock going again.
                               if (CtrUI* ui = CtrUI::instance()) ui->Click_Pause();
                               settle(e, 20);
                           }});
        screens.push_back({"play_continue", Data::scene_play, 0.0f, [untilReady](engine::Engine& e) {
                               untilReady(e);
                               // Score and turn are written before GameOver, so the screen that
                               // follows has them to show; 110 frames, about 1.8 s, leave time for
                               // it to come up.
                               if (PlayManager* pm = PlayManager::Instance()) pm->score = 12345;
                               if (CtrGame* game = CtrGame::instance()) {
                                   game->turnCount = 37;
                                   game->GameOver();
                               }
                               settle(e, 110);
                           }});
    }
    // Appends to the same list, after the play screens and ahead of the watch, which has to stay
    // last.
    if (engine.scenes().hasScene(Data::scene_result)) addResultShots(screens);
    // Last: a watch sets the player's store aside until it is left. A kept game of one
    // shot, watched at 2x while its volley flies.
    if (engine.scenes().hasScene(Data::scene_play)) {
        // Begins at the home, from where the watch is started, yet it is listed only if the play
        // scene exists, since the kept game plays there.
        screens.push_back({"play_watching", Data::scene_home, 0.0f, [](engine::Engine& e) {
                               Replay game;
                               game.seed = 7;
                               // The inputs are in rising order, 60, 5000, 5001: the check and the
                               // end lie far behind the single shot, so the kept game does not
                               // finish while its volley is still flying.
                               game.inputs = {{Replay::Kind::Shot, 60, Replay::aimBits(-24)},
                                              {Replay::Kind::Check, 5000, 0},
                                              {Replay::Kind::End, 5001, 0, 2}};
                               settle(e, 30);
                               Watching* w = Watching::of();
                               // Start takes the kept game as text, the form replayToText
                               // produces, and reports whether it began; if not, the script leaves
                               // the home as it is.
                               if (!w || !w->Start(replayToText(game), Data::scene_home)) return;
                               // A single step up gives 2x; the 150 frames after it cover the
                               // start of play and the shot.
                               w->NextSpeed();
                               settle(e, 150);
                           }});
    }
    return screens;
}

}  // namespace volley
