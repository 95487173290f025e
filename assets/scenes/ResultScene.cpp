/*
 * Builds the result screen entirely in code and connects it to its controller, CtrResult. The
 * build goes from top to bottom, storing the texts, objects and slider the controller works with
 * in its fields and pointing the buttons back at its click methods. Registration hands the art
 * over to a queue and gives the engine a callback that draws pending art and then builds the scene
 * on each load. The screenshot entries go through that same callback: they write a made-up game
 * into PlayManager and GameData, load the scene again and run frames until the wanted moment.
 */
#include "assets/scenes/ResultScene.h"

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "assets/art/AppArt.h"
#include "assets/art/ArtQueue.h"
#include "assets/art/ResultArt.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/Widgets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "play_ui/RotateObject.h"
#include "play_ui/CtrResult.h"
#include "play_ui/SettingsControls.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

using namespace ui;

const Color kViolet = Color::rgb(0x8A5CFF);

// The object the controller pops in (named after its field) holds the button proper,
// named after the handler it calls.
template <class F> SceneObject* pressable(SceneObject* holder, const char* handler, F onClick) {
    // Filling the holder makes the press area exactly as large as the holder, so resizing a button
    // means changing the holder alone. Callers add this after the icon and caption, which makes it
    // the last child.
    SceneObject* b = ui::fill(holder, handler);
    ui::image(*b, "", Color::clear());  // what the finger hits
    button(*b)->onClick.addListener(onClick);
    return b;
}

// A reward badge: the currency's icon and the amount paid.
SceneObject* rewardBadge(SceneObject* parent, const char* name, float x, const char* icon, const char* textName,
                         engine::Text*& text) {
    SceneObject* b = centred(parent, name, {x, 0}, {380, 124});
    deco(*b, "result_badge");
    SceneObject* i = centred(b, "icon", {-118, 0}, {84, 84});
    deco(*i, icon);
    // The parameter is a reference to one of the controller's own fields, so this assignment is
    // what gives the controller the amount's text.
    text = ui::fitLine(label(b, textName, "0", 64, palette::text(), {40, 2}, {230, 100}));
    return b;
}

// Offsets passed to centred count from the parent's centre with y upward, followed by width and
// height. The middle sections are stacked by hand: the card covers 590 down to -50, the rewards
// -67 to -197 and the level row -242 to -422. Making one taller means moving its neighbours.
void buildResult(engine::Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setMain(true);
    camera->setBackgroundColor(palette::background());

    SceneObject* root = engine::createUiObject("Canvas");
    root->addComponent<engine::Canvas>();
    SceneObject* back = ui::fill(root, "Backdrop");
    deco(*back, "app_backdrop");

    // The controller has to exist before the widgets, because the sections below write into its
    // fields and the button listeners capture its pointer.
    SceneObject* ctrObj = e.createObject("CtrResult");
    auto* ctr = ctrObj->addComponent<CtrResult>();

    // --- header, held to the top ---
    SceneObject* header = ui::node(root, "Header", {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 340});
    label(header, "title", "GAME OVER", 96, Color::white(), {0, 0}, {1000, 130});
    ctr->textTurn = ui::fitLine(label(header, "textTurn", "Turn 1", 52, palette::textDim(), {0, -95}, {600, 80}));

    // --- score card ---
    SceneObject* card = centred(root, "ScoreCard", {0, 270}, {960, 640});
    deco(*card, "result_card");
    label(card, "captionScore", "SCORE", 38, palette::textDim(), {0, 175}, {400, 56});
    ctr->textScore = ui::fitLine(label(card, "textScore", "0", 170, palette::accent(), {0, 62}, {860, 210}));
    SceneObject* line = centred(card, "divider", {0, -52}, {720, 6});
    deco(*line, "result_divider");
    SceneObject* crown = centred(card, "crown", {-88, -112}, {64, 50});
    deco(*crown, "result_crown");
    label(card, "captionBest", "BEST", 38, palette::textDim(), {24, -112}, {160, 56});
    ctr->textBestScore = ui::fitLine(label(card, "textBestScore", "0", 78, Color::white(), {0, -192}, {800, 100}));
    // Under the numbers it is about, in the card's last free band.
    ctr->textNotSaving = ui::fitLine(
        label(card, "textNotSaving", PlayManager::kNotSavingText, 34, palette::coin(), {0, -266}, {860, 50}));
    ctr->textNotSaving->object().setActive(false);
    // Centred at 300 on a card whose top edge is at 320, the 200-high ribbon covers 200 to 400 and
    // so stands 80 above the card.
    SceneObject* ribbon = centred(card, "objRibon", {0, 300}, {720, 200});
    // Gold rays turn behind a new best, shown with the ribbon.
    SceneObject* rays = centred(ribbon, "raysNewBest", {0, 20}, {620, 620});
    deco(*rays, "fx_rays", Color::rgb(0xFFD45A).withAlpha(0.22f));
    auto* spin = rays->addComponent<RotateObject>();
    // Eight seconds a turn is 45 degrees a second; in steps of 1.5 degrees that makes 30 moves a
    // second, one on every second frame at 60 Hz.
    spin->time = 8;
    spin->isRight = true;
    spin->step = CtrResult::kShowStep;  // 1.5 degrees: 45 steps a second judder on a 60 Hz display
    // The art is a sibling created after the rays, not a picture on the ribbon object itself,
    // which keeps the rays behind it.
    SceneObject* ribbonArt = centred(ribbon, "ribbon", {0, 0}, {720, 200});
    deco(*ribbonArt, "result_ribbon");
    // Hiding the parent hides the rays and the art together, so one object is enough to switch the
    // whole effect.
    ribbon->setActive(false);
    ctr->objRibon = ribbon;

    // --- rewards ---
    SceneObject* rewards = centred(root, "Rewards", {0, -132}, {1000, 130});
    // At 215 either side of the middle, the 380-wide badges leave a gap of 50 between them and end
    // at 405, inside the row's half width of 500.
    ctr->coinObject = rewardBadge(rewards, "coinObject", -215, "app_coin", "textCoin", ctr->textCoin);
    ctr->gemObject = rewardBadge(rewards, "gemObject", 215, "app_gem", "textGem", ctr->textGem);

    // --- level and experience ---
    SceneObject* level = centred(root, "Level", {0, -332}, {1000, 180});
    SceneObject* lvBadge = centred(level, "levelBadge", {-375, 0}, {170, 170});
    deco(*lvBadge, "result_level");
    label(lvBadge, "captionLv", "LV", 26, Color::rgb(0xFFE27A), {0, 36}, {100, 34});
    ctr->textLv = ui::fitLine(label(lvBadge, "textLv", "1", 60, Color::white(), {0, -8}, {140, 80}));
    label(level, "captionLevel", "LEVEL", 34, palette::textDim(), {-95, 38}, {400, 50}, engine::TextAnchor::MiddleLeft);
    // Right-aligned in a box from 5 to 405, the words end level with the experience bar below,
    // whose right edge is 85 + 320 = 405.
    engine::Text* levelUp = label(level, "levelupText", "LEVEL UP!", 40, palette::accent(), {205, 38}, {400, 56},
                                  engine::TextAnchor::MiddleRight);
    levelUp->object().setActive(false);
    ctr->levelupText = levelUp;
    SceneObject* barObj = centred(level, "slideExpBar", {85, -22}, {640, 44});
    deco(*barObj, "result_bar_back");
    SceneObject* fillObj = ui::fill(barObj, "Fill");
    engine::Image* fill = deco(*fillObj, "result_bar_fill");
    fill->setType(engine::Image::Type::Filled);
    fill->setFillMethod(engine::Image::FillMethod::Horizontal);
    // Set by hand to start empty, since the listener below acts on a change of the slider's value.
    fill->setFillAmount(0);
    auto* slider = barObj->addComponent<engine::Slider>();
    slider->setInteractable(false);  // it shows progress; a finger does not move it
    // The slider has no picture of its own progress; this listener is what moves the fill. The
    // value is passed on unscaled, so the slider must work in the same units as the fill amount.
    slider->onValueChanged.addListener([fill](float v) { fill->setFillAmount(v); });
    ctr->slideExpBar = slider;

    // --- ways on, held to the bottom ---
    SceneObject* buttons = ui::node(root, "Buttons", {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 560});
    SceneObject* replay = centred(buttons, "buttonReplay", {0, 140}, {620, 150});
    deco(*replay, "popup_button", kViolet);
    SceneObject* video = centred(replay, "iconVideo", {-200, 6}, {84, 84});
    deco(*video, "result_video");
    label(replay, "caption", "REPLAY", 54, Color::white(), {40, 6}, {400, 100});
    // This line lies 78 to 122 below the button's centre, past the lower edge at 75, and is
    // therefore outside the press area.
    label(replay, "captionReplay", "Watch a video and play on from this turn", 28, palette::textDim(), {0, -100},
          {760, 44});
    pressable(replay, "ClickReplay", [ctr] { ctr->ClickReplay(); });
    ctr->buttonReplay = replay;

    // Watching a kept game, under the rest: not the replay above, which plays this game
    // on.
    auto watchButton = [&](const char* name, float x, const char* caption, const char* handler, void (CtrResult::*click)()) {
        // The button's top is at -190, 10 below the home button's lower edge at -180, and its
        // bottom at -266 stays 14 inside the 560-high block.
        SceneObject* o = centred(buttons, name, {x, -228}, {330, 76});
        deco(*o, "popup_button", palette::blue());
        label(o, "caption", caption, 34, Color::white(), {0, 3}, {300, 64});
        // The controller and method pointers are captured by value because the listener runs long
        // after buildResult's locals are gone. The controller itself must live as long as the
        // buttons.
        pressable(o, handler, [ctr, click] { (ctr->*click)(); });
        return o;
    };
    ctr->buttonWatchBest = watchButton("buttonWatchBest", -175, "WATCH BEST", "Click_WatchBest", &CtrResult::Click_WatchBest);
    ctr->buttonWatchLast = watchButton("buttonWatchLast", 175, "WATCH LAST", "Click_WatchLast", &CtrResult::Click_WatchLast);

    SceneObject* home = centred(buttons, "buttonHome", {-330, -90}, {180, 180});
    deco(*home, "result_round_button", palette::blue());
    SceneObject* homeIcon = centred(home, "icon", {0, 4}, {92, 92});
    deco(*homeIcon, "popup_home");
    pressable(home, "Click_Home", [ctr] { ctr->Click_Home(); });
    ctr->buttonHome = home;

    SceneObject* play = centred(buttons, "buttonPlay", {95, -90}, {600, 170});
    deco(*play, "popup_button", palette::green());
    SceneObject* again = centred(play, "icon", {-200, 6}, {84, 84});
    deco(*again, "popup_again");
    label(play, "caption", "NEW GAME", 58, Color::white(), {40, 6}, {420, 110});
    pressable(play, "Click_Play", [ctr] { ctr->Click_Play(); });
    ctr->buttonPlay = play;
}

}  // namespace

void registerResult(engine::Engine& e) {
    // The art must be queued before the scene can load, as the callback below draws what is
    // pending before the build asks for pictures by name.
    deferArt(e, registerResultArt);
    e.scenes().registerScene(Data::scene_result, [&e](engine::Scene&) {
        drawPendingArt(e);
        // Lives until the callback returns, so the batch spans the whole build but not the art
        // drawing before it.
        engine::Engine::Batch batch(e);
        buildResult(e);
    });
}

void addResultShots(std::vector<ShotScreen>& screens) {
    struct Game {
        // The lists below fill these by position, so a reordered field would silently change the
        // shots. In the counting shot, 12345 is the score, 37 the turn, 20000 the best and 9000
        // the experience.
        int score, turn, bricks, lucky, allClear, best, level;
        float exp;
    };
    // The creation step reads the game record, so the scene is built again once it is set.
    auto reach = [](Game g, int frames) {
        // Captured by value, as the returned function is run after reach has returned.
        return [g, frames](engine::Engine& e) {
            PlayManager* pm = PlayManager::Instance();
            // Without a play manager nothing is set or reloaded, and the shot shows the scene as
            // it already stands.
            if (!pm) return;
            pm->score = g.score;
            pm->turn = g.turn;
            pm->countBreakeBrick = g.bricks;
            pm->countLuckyBonus = g.lucky;
            pm->countAllClear = g.allClear;
            // Whether a shot is a new best depends on this against the score: 12000 beats 8000,
            // while 3210 stays under 20000. The limits shot beats its best by just one, keeping
            // both numbers at ten digits.
            GameData::BestScore(g.best);
            GameData::PlayerLevel(g.level);
            GameData::PlayerExp(g.exp);
            e.scenes().loadScene(Data::scene_result);
            // Fixed steps make the moment repeatable: 240 frames are four seconds, 16 are about
            // 0.27.
            for (int i = 0; i < frames; ++i) e.frame(1.0f / 60.0f);
        };
    };
    // First, while the play screens' last game is still recorded: its replay is kept, and
    // with a best kept before, both watch buttons show.
    screens.push_back({"result_watch", Data::scene_result, 0.0f, [reach](engine::Engine& e) {
                           // Has to be set before reach loads the scene again. It is not cleared
                           // here afterwards, so the later shots start with it too.
                           GameData::ReplayBest("kept");
                           reach({3210, 25, 80, 0, 0, 20000, 3, 100}, 240)(e);
                       }});
    // Stops after 16 frames to catch the numbers still counting; the other shots run 240 to show
    // the finished screen.
    screens.push_back({"result_counting", Data::scene_result, 0.0f, reach({12345, 37, 180, 1, 0, 20000, 3, 9000}, 16)});
    screens.push_back(
        {"result_new_best_levelup", Data::scene_result, 0.0f, reach({12000, 40, 240, 2, 1, 8000, 1, 0}, 240)});
    // The longest numbers the store holds: nothing may leave its box.
    screens.push_back({"result_limits", Data::scene_result, 0.0f,
                       reach({2000000000, 99999, 240, 2, 1, 1999999999, 9999, 0}, 240)});
}

}  // namespace volley
