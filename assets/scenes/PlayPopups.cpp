/*
 * Builds the controls and popups laid over the board during play: the rocket button with its
 * column choice, the pause and continue popups, and the strip shown while watching. Each builder
 * makes its object tree, stores the pieces in the controller's fields, wires the buttons to the
 * controller and returns it. The popups and the column choice are left inactive for their
 * controllers to show. The watch strip collects the buttons already on the canvas, so it has to be
 * built after the controls it should know about.
 */
#include "assets/scenes/PlayPopups.h"

#include <string>

#include "assets/art/AppArt.h"
#include "assets/art/Sprites.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/Widgets.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/PopupContinue.h"
#include "play_ui/PopupPause.h"
#include "play_ui/SettingsControls.h"
#include "play_ui/WatchStrip.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

using namespace ui;

// A wide button: a tinted pill with an optional icon left of its caption.
SceneObject* pillButton(SceneObject* parent, const char* name, Vec2 pos, Vec2 size, Color c, const char* caption,
                        const char* icon) {
    // `icon` may be null. With one, its middle sits 80 in from the left edge and the caption moves
    // 30 to the right to make room; without one, the caption is centred. For a width of 360 the
    // icon is at x = -100 and the caption box is 240 wide.
    SceneObject* o = centred(parent, name, pos, size);
    ui::image(*o, "popup_button", c);
    if (icon) {
        SceneObject* i = centred(o, "icon", {-size.x * 0.5f + 80, 6}, {76, 76});
        deco(*i, icon, Color::white());
    }
    label(o, "caption", caption, 50, Color::white(), {icon ? 30.0f : 0.0f, 6}, {size.x - 120, size.y});
    return o;
}

// A popup over the board: its controller and canvas group on the root, the veil that
// swallows taps meant for the board, and the panel body `bodyY` above the middle.
template <class P>
P* popupShell(SceneObject* canvas, const char* name, const char* bodyName, float bodyY, SceneObject*& root,
              SceneObject*& body) {
    // Gives back three things: the controller as the result, and the root and body through the
    // references, overwriting what they held. P needs a `canvasGroup` field. The root is still
    // active on return, so the caller hides it once the contents are in.
    root = ui::fill(canvas, name);
    auto* popup = root->addComponent<P>();
    popup->canvasGroup = root->addComponent<engine::CanvasGroup>();
    // The veil goes in before the body, so it covers the board but lies behind the panel.
    dim(root);
    body = centred(root, bodyName, {0, bodyY}, {860, 1000});
    ui::image(*body, "popup_panel", Color::white());
    return popup;
}

AudioBar* volumeRow(SceneObject* panel, const char* name, float y, AudioBar::SliderType type, const char* iconName) {
    // Tighter than a row with a caption: in 700 units the icon is at -290 and the slider runs from
    // -190 to 310.
    SceneObject* row = centred(panel, name, {0, y}, {700, 110});
    return volumeBar(row, type, iconName, -290, {60, 0}, {500, 40});
}

}  // namespace

// Makes the rocket button, its burst effect, one firing point per column in the world, and the
// full-screen column choice. World positions go through `map` so that the tap areas line up with
// the board. Index i means the same column in `columnX`, in `rokectShotPos` and in
// Click_Rocket_Area, so the three must keep one order.
ButtonRocket* buildRocketControls(engine::Engine& e, SceneObject* canvas, SceneObject* world,
                                  const std::vector<float>& columnX, float shotY, float boardTop, float boardBottom,
                                  const CanvasMapping& map) {
    // Shared with the close button at the end, so that cancelling happens where the rocket button
    // was pressed.
    const Vec2 buttonPos{120, 120};
    SceneObject* btn = ui::node(canvas, "Click_Rocket", {0, 0}, {0.5f, 0.5f}, buttonPos, {150, 150});
    ui::image(*btn, "rocket_gauge_back", Color::white());
    auto* rocket = btn->addComponent<ButtonRocket>();
    auto* press = button(*btn);
    press->onClick.addListener([rocket] { rocket->Click_Rocket(); });
    SceneObject* gaugeObj = centred(btn, "rocketFiilAmount", {0, 0}, {150, 150});
    engine::Image* gauge = deco(*gaugeObj, "rocket_gauge", Color::rgb(0xFFC94A));
    // A radial fill starting at the top: the amount runs from 0, empty, to 1, a full ring, and the
    // gauge starts empty.
    gauge->setType(engine::Image::Type::Filled);
    gauge->setFillMethod(engine::Image::FillMethod::Radial360);
    gauge->setFillOrigin(engine::Image::kRadialTop);
    gauge->setFillAmount(0);
    SceneObject* marker = centred(gaugeObj, "readyMarker", {0, 0}, {176, 176});
    deco(*marker, "rocket_ready", Color::white());
    marker->setActive(false);
    SceneObject* iconObj = centred(btn, "imageRocket", {0, 0}, {96, 96});
    engine::Image* icon = deco(*iconObj, "rocket_icon", Color::white());
    // Half faded to go with the empty gauge; the controller holds the image and can change this.
    icon->setAlpha(0.5f);
    rocket->rocketFiilAmount = gauge;
    rocket->imageRocket = icon;

    SceneObject* fxObj = e.createObject("fxRocketOn", nullptr);
    engine::ParticleSystem::Settings fs;
    // The limit equals the burst, so a bigger burst needs both numbers raised.
    fs.maxParticles = 30;
    fs.burstCount = 30;
    fs.lifetime = {0.4f, 0.8f};
    fs.startSpeed = {1.5f, 3.5f};
    fs.startSize = 0.12f;
    fs.endSize = 0;
    fs.startColor = Color::rgb(0xFFE27A);
    // The end colour has zero alpha and the end size is zero, so sparks fade and shrink away
    // instead of vanishing at once.
    fs.endColor = Color::rgb(0xFF7A3D, 0);
    auto* fx = fxObj->addComponent<engine::ParticleSystem>(fs);
    fx->setSprite(sprite("play_spark"));
    fx->setSortingOrder(60);
    rocket->fxRocketOn = fx;

    for (size_t i = 0; i < columnX.size(); ++i) {
        std::string n = "rokectShotPos" + std::to_string(i);
        SceneObject* p = e.createObject(n, world);
        p->transform().setPosition({columnX[i], shotY, 0});
        // Keeps the address of each transform, so these objects must stay alive as long as the
        // rocket can fire.
        rocket->rokectShotPos.push_back(&p->transform());
    }

    // The column choice: the whole screen takes the tap, only a column fires.
    SceneObject* area = ui::fill(canvas, "rocketArea");
    ui::image(*area, "", Color::clear());
    auto* rocketArea = area->addComponent<RocketArea>();
    // Its pieces stand over the board, so they hang from the screen's top as it does.
    SceneObject* board = ui::node(area, "board", {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Canvas y grows upwards, so `top` is the larger value. If they come out as -300 and -1500,
    // the height is 1200 and the middle is -900.
    const float top = map.at({0, boardTop}).y, bottom = map.at({0, boardBottom}).y;
    const float height = top - bottom, midY = (top + bottom) * 0.5f, w = map.unitsPerWorld;
    // One column counts as one world unit, so the width is the unit size times the number of
    // columns.
    SceneObject* back = centred(board, "backImage", {0, midY}, {w * static_cast<float>(columnX.size()), height});
    rocketArea->backImage = deco(*back, "rocket_column", Color::rgb(0xFFB347));
    for (size_t i = 0; i < columnX.size(); ++i) {
        std::string n = "Click_Rocket_Area_" + std::to_string(i);
        // Each tap area is 92% of a column wide, leaving a thin gap between neighbours.
        SceneObject* col = centred(board, n.c_str(), {map.at({columnX[i], 0}).x, midY}, {w * 0.92f, height});
        ui::image(*col, "rocket_column", Color{1, 1, 1, 0.55f});
        // Each listener captures its own copy of the index, so it still names its column after the
        // loop has moved on.
        const int num = static_cast<int>(i);
        button(*col)->onClick.addListener([rocket, num] { rocket->Click_Rocket_Area(num); });
    }
    constexpr int kArrows = 5;
    for (int i = 0; i < kArrows; ++i) {
        std::string n = "arrow" + std::to_string(i);
        // The arrows sit at 20, 35, 50, 65 and 80 percent of the way down, evenly around the
        // middle. With a height of 1000 that is 200 to 800 below the top edge.
        const float y = top - height * (0.2f + 0.15f * static_cast<float>(i));
        SceneObject* a = centred(board, n.c_str(), {0, y}, {w * 7, w * 64 / 150});
        engine::Image* img = deco(*a, "rocket_arrow", Color::rgb(0xFFE9B0));
        // Invisible at first; RocketArea holds the images in order from top to bottom.
        img->setAlpha(0);
        rocketArea->arrow.push_back(img);
    }
    label(board, "textChoose", "TAP A COLUMN", 44, palette::light(), {0, bottom + 50}, {800, 70});
    area->setActive(false);
    rocket->rocketArea = area;

    // Made after the area and outside it, on the canvas: the area spans the screen and would
    // otherwise take this button's taps. Being outside, it has to be shown and hidden separately
    // from the area.
    SceneObject* close = ui::node(canvas, "buttonClose", {0, 0}, {0.5f, 0.5f}, buttonPos, {130, 130});
    ui::image(*close, "popup_close", Color::white());
    button(*close)->onClick.addListener([rocket] { rocket->Cancel(); });
    close->setActive(false);
    rocket->buttonClose = close;
    return rocket;
}

PopupPause* buildPopupPause(SceneObject* canvas) {
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    auto* popup = popupShell<PopupPause>(canvas, "PopupPause", "panel", 40, root, panel);
    label(panel, "title", "PAUSED", 76, Color::white(), {0, 410}, {700, 100});
    label(panel, "captionBest", "BEST", 32, palette::textDim(), {0, 320}, {400, 50});
    popup->textBest = ui::fitLine(label(panel, "textBest", "0", 66, palette::accent(), {0, 255}, {600, 80}));

    AudioBar* effect = volumeRow(panel, "rowEffect", 120, AudioBar::SliderType::Effect, "popup_sound_on");
    AudioBar* music = volumeRow(panel, "rowMusic", 0, AudioBar::SliderType::Music, "popup_music");
    // The music bar gets a pointer back to the popup; the effect bar is tied to it through the
    // slider listener below.
    music->_PopupPause = popup;
    popup->soundButton = effect->audioIcon;
    // The order is on, then off.
    popup->spriteSoundButton = {sprite("popup_sound_on"), sprite("popup_sound_off")};
    // The slider is expected on the same object as the AudioBar; the result is used without a null
    // check. Anything above zero counts as on, so 0.01 passes true and exactly 0 passes false.
    effect->object().getComponent<engine::Slider>()->onValueChanged.addListener(
        [popup](float v) { popup->SetSoundButton(v > 0); });

    SceneObject* group = centred(panel, "musicGroup", {0, -120}, {640, 110});
    // One canvas group over both arrows and the title lets the popup fade or disable them
    // together.
    popup->musicGroup = group->addComponent<engine::CanvasGroup>();
    SceneObject* left = centred(group, "Click_Music_Left_Arrow", {-250, 0}, {100, 100});
    popup->imageArrowL = ui::image(*left, "popup_arrow_left", palette::light());
    button(*left)->onClick.addListener([popup] { popup->Click_Music_Left_Arrow(); });
    popup->textMusic = label(group, "textMusic", "Music 1", 54, palette::light(), {0, 0}, {380, 90});
    SceneObject* right = centred(group, "Click_Music_Right_Arrow", {250, 0}, {100, 100});
    popup->imageArrowR = ui::image(*right, "popup_arrow_right", palette::light());
    button(*right)->onClick.addListener([popup] { popup->Click_Music_Right_Arrow(); });

    SceneObject* hapticRow = centred(panel, "rowHaptic", {0, -230}, {700, 100});
    label(hapticRow, "caption", "VIBRATION", 40, palette::light(), {-120, 0}, {400, 80});
    SceneObject* sw = centred(hapticRow, "Switch", {230, 0}, {140, 72});
    auto* toggle = sw->addComponent<Switch>();
    toggle->imageBg = ui::image(*sw, "popup_toggle", Color::white());
    popup->_Switch = toggle;

    // Two buttons 360 wide around -195 and 195 leave 30 between them and 55 to each side of the
    // panel.
    SceneObject* home = pillButton(panel, "Click_Home", {-195, -340}, {360, 140}, palette::blue(), "HOME", "popup_home");
    SceneObject* again = pillButton(panel, "Click_Again", {195, -340}, {360, 140}, palette::green(), "AGAIN", "popup_again");
    button(*home)->onClick.addListener([popup] { popup->Click_Home(); });
    button(*again)->onClick.addListener([popup] { popup->Click_Again(); });

    SceneObject* close = ui::node(panel, "Close", {1, 1}, {0.5f, 0.5f}, {-70, -70}, {110, 110});
    ui::image(*close, "popup_close", Color::white());
    button(*close)->onClick.addListener([popup] { popup->Close(); });

    // Hidden last, once the fields and listeners are in place.
    root->setActive(false);
    return popup;
}

// Builds the offer to go on after a lost turn's score: the turn and score texts start as
// placeholders, and both choices, going on or declining, are calls on the PopupContinue.
PopupContinue* buildPopupContinue(SceneObject* canvas) {
    SceneObject* root = nullptr;
    SceneObject* bg = nullptr;
    auto* popup = popupShell<PopupContinue>(canvas, "PopupContinue", "popupBg", 80, root, bg);
    popup->popupBg = bg;
    label(bg, "title", "CONTINUE?", 80, Color::white(), {0, 380}, {760, 110});
    popup->textTurn = ui::fitLine(label(bg, "textTurn", "Turn 1", 50, palette::textDim(), {0, 280}, {600, 70}));
    label(bg, "captionScore", "SCORE", 34, palette::textDim(), {0, 170}, {400, 50});
    popup->textScore = ui::fitLine(label(bg, "textScore", "0", 110, palette::accent(), {0, 80}, {760, 140}));

    SceneObject* cont = centred(bg, "Click_Continue", {0, -230}, {560, 170});
    ui::image(*cont, "popup_button", palette::green());
    label(cont, "caption", "CONTINUE", 54, Color::white(), {-40, 8}, {380, 100});
    SceneObject* gem = centred(cont, "icongem", {170, 8}, {70, 70});
    deco(*gem, "app_gem", Color::white());  // the currency display's own gem
    label(gem, "price", "1", 46, Color::white(), {62, 0}, {60, 70});
    // Takes exactly the gem's place, so one of the two should be visible at a time. The popup gets
    // both objects; the price is the gem's child and goes with it.
    SceneObject* ads = centred(cont, "iconAds", {170, 8}, {70, 70});
    deco(*ads, "popup_ads", Color::white());
    popup->icongem = gem;
    popup->iconAds = ads;
    button(*cont)->onClick.addListener([popup] { popup->Click_Continue(); });

    // A button of the popup's own, clear of the board under the veil.
    SceneObject* no = pillButton(bg, "btnNoThanks", {0, -400}, {440, 120}, palette::light(), "No Thanks", nullptr);
    button(*no)->onClick.addListener([popup] { popup->Click_NoThanks(); });
    // The popup keeps the whole button object, so it can show or hide it apart from the rest.
    popup->btnNoThanks = no;

    root->setActive(false);
    return popup;
}

WatchStrip* buildWatchStrip(SceneObject* canvas, SceneObject* pauseButton) {
    std::vector<engine::Button*> controls;
    // Runs before the strip exists, so the strip's own buttons stay out of the list. Passing true
    // takes in buttons on inactive objects too, such as the hidden column areas. Buttons added to
    // the canvas after this call are not in the list.
    canvas->getComponentsInChildren<engine::Button>(controls, true);
    // In the strip under the board, between the rocket and the fast-forward buttons and
    // under the ball count: the board's rows stay in sight.
    SceneObject* strip = ui::node(canvas, "WatchStrip", {0.5f, 0}, {0.5f, 0.5f}, {-20, 58}, {580, 92});
    ui::image(*strip, "popup_panel", Color{1, 1, 1, 0.92f});
    auto* ctr = strip->addComponent<WatchStrip>();
    ctr->playerControls = controls;
    ctr->pauseButton = pauseButton;
    ctr->textState = ui::fitLine(label(strip, "textState", "WATCHING", 28, palette::text(), {-200, 0}, {150, 60}));
    // Makes one of the strip's short buttons. `text` is an optional way out for the caption; the
    // speed button uses it so that the controller can rewrite its label.
    auto small = [strip](const char* name, float x, float width, Color c, const char* caption,
                         engine::Text** text = nullptr) {
        SceneObject* o = centred(strip, name, {x, 0}, {width, 72});
        ui::image(*o, "popup_button", c);
        engine::Text* t = label(o, "caption", caption, 30, Color::white(), {0, 3}, {width - 16, 60});
        if (text) *text = t;
        return o;
    };
    // Widths are tuned to the 580 strip: the state text ends at -125, speed spans -108 to -16,
    // skip -10 to 114 and leave 126 to 258. Widening one means moving its neighbours.
    SceneObject* speed = small("Click_WatchSpeed", -62, 92, palette::blue(), "1\u00D7", &ctr->textSpeed);
    SceneObject* skip = small("Click_WatchSkip", 52, 124, palette::green(), "NEXT");
    SceneObject* leave = small("Click_WatchLeave", 192, 132, Color::rgb(0xFF6B6B), "LEAVE");
    button(*speed)->onClick.addListener([ctr] { ctr->Click_WatchSpeed(); });
    button(*skip)->onClick.addListener([ctr] { ctr->Click_WatchSkip(); });
    button(*leave)->onClick.addListener([ctr] { ctr->Click_WatchLeave(); });
    ctr->buttonSkip = skip;
    // The strip is returned active, unlike the popups, so showing and hiding it is left to the
    // controller or the caller.
    return ctr;
}

}  // namespace volley
