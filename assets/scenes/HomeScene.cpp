/*
 * Builds the home screen in code and registers it as a scene. Registration puts in the row
 * templates first; when the scene loads, pending art is drawn and then the object tree is made.
 * The controller is created before the widgets because their listeners hold a pointer to it, and
 * the builders hand back the pointers that fill its fields, so a field can be used once its
 * builder has run. Siblings made later lie over earlier ones, so the order of calls in the scene
 * builder is also the stacking order on screen.
 */
#include "assets/scenes/HomeScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Data.h"
#include "app/GameData.h"
#include "assets/art/AppArt.h"
#include "assets/art/ArtQueue.h"
#include "assets/art/FlagArt.h"
#include "assets/art/HomeArt.h"
#include "assets/art/PlayArt.h"
#include "assets/art/Sprites.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/HomePrefabs.h"
#include "assets/prefabs/Widgets.h"
#include "assets/scenes/HomePanels.h"
#include "assets/scenes/PaletteSwatches.h"
#include "assets/scenes/RankingPanel.h"
#include "home/CtrHome.h"
#include "home/MyInfo.h"
#include "home/PanelStart.h"
#include "platform/core/Engine.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "play_ui/RotateObject.h"
#include "play_ui/SettingsControls.h"

namespace volley {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using namespace ui;

const Color kSheet = Color::rgb(0x2B2446);

engine::Engine& eng() { return engine::Engine::current(); }

// A button that calls `fn` on the home controller.
template <class F> SceneObject* wire(SceneObject* o, F fn) {
    // The listeners passed in here hold raw pointers to the controller or a panel, so that object
    // has to live as long as the button does.
    button(*o)->onClick.addListener(fn);
    return o;
}

// A bar whose fill shows a value; it takes no touches.
engine::Slider* bar(SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
    // Anchor and pivot are both the middle of the left edge, so `pos` places the bar's left end,
    // not its centre. At x 220 with a width of 740 it runs from 220 to 960 in its parent.
    SceneObject* o = ui::node(parent, name, {0, 0.5f}, {0, 0.5f}, pos, size);
    deco(*o, "popup_bar_back", Color::white());
    auto* slider = o->addComponent<engine::Slider>();
    // The slider sizes Fill inside Fill Area, so the area sets what a full bar looks like. Fill
    // has to be a child of the area for its share of the width to be taken from there.
    SceneObject* area = ui::fill(o, "Fill Area");
    SceneObject* fillObj = ui::fill(area, "Fill");
    deco(*fillObj, "popup_bar_fill", Color::white());
    slider->setFillRect(&ui::rect(*fillObj));
    // Starts the bar empty without raising the slider's change event.
    slider->setValueWithoutNotify(0);
    return slider;
}

// Makes the summary card and points the MyInfo fields at its pieces. The texts, icon and empty bar
// are starting values until something writes through those fields. `imageTileIcon` is not set
// here: buildHome fills it when it makes the profile tile.
MyInfo* buildMyInfo(SceneObject* group) {
    SceneObject* card = ui::node(group, "_MyInfo", {0.5f, 1}, {0.5f, 1}, {0, -200}, {1000, 200});
    // Sliced keeps the rounded corners in shape while the sprite is stretched to the card's 1000
    // by 200.
    deco(*card, "app_round44", palette::panel().withAlpha(0.85f))->setType(engine::Image::Type::Sliced);
    auto* info = card->addComponent<MyInfo>();
    info->canvasGroup = card->addComponent<engine::CanvasGroup>();
    SceneObject* icon = ui::node(card, "imageIcon", {0, 0.5f}, {0.5f, 0.5f}, {110, 0}, {160, 160});
    info->imageIcon = deco(*icon, "home_icon0", Color::white());

    // Up to the level badge, which starts at 774.
    SceneObject* name = ui::node(card, "textName", {0, 0.5f}, {0, 0.5f}, {220, 38}, {536, 80});
    info->textName = ui::fitLine(ui::text(*name, "", 56, Color::white()));
    info->textName->setAlignment(engine::TextAnchor::MiddleLeft);
    // A name may contain angle brackets; with rich text off they show as typed instead of being
    // read as markup.
    info->textName->setRichText(false);

    SceneObject* badge = ui::node(card, "level", {1, 0.5f}, {1, 0.5f}, {-36, 38}, {190, 76});
    deco(*badge, "app_round24", palette::accent())->setType(engine::Image::Type::Sliced);
    label(badge, "caption", "LV", 30, palette::ink(), {-42, 0}, {60, 60});
    info->textLv = ui::fitLine(label(badge, "textLv", "1", 46, palette::ink(), {26, 0}, {110, 70}));

    info->slider = bar(card, "slider", {220, -38}, {740, 32});
    return info;
}

// The pieces are laid out from the row's middle. The caption spans -320 to -140 and the slider
// -130 to 430, so a longer caption needs both numbers moved together.
AudioBar* volumeRow(SceneObject* panel, const char* name, float y, AudioBar::SliderType type, const char* iconName,
                    const char* caption) {
    SceneObject* row = centred(panel, name, {0, y}, {900, 110});
    label(row, "caption", caption, 34, palette::textDim(), {-230, 0}, {180, 60});
    return volumeBar(row, type, iconName, -390, {150, 0}, {560, 40});
}

// A setting's row: its caption, and a switch named after its handler that shows ON or OFF.
engine::Text* switchRow(SceneObject* sheet, const char* name, const char* caption, float y, CtrHome* home,
                        void (CtrHome::*click)()) {
    // `name + 6` skips the "Click_" prefix, so "Click_CalmMotion" gives "rowCalmMotion". A name
    // passed here must have that prefix; one shorter than six characters would be read past its
    // end.
    SceneObject* row = centred(sheet, std::string("row") + (name + 6), {0, y}, {900, 100});
    label(row, "caption", caption, 34, palette::textDim(), {-180, 0}, {500, 60}, engine::TextAnchor::MiddleLeft);
    SceneObject* sw = pill(row, name, {330, 0}, {200, 84}, palette::blue(), "OFF");
    // The handler arrives as a pointer to member and is called on `home`, so one row builder
    // serves each of the switches.
    wire(sw, [home, click] { (home->*click)(); });
    // The pill does not hand back its label, so it is looked up by object name. The caller stores
    // the result to change ON and OFF later; if the pill's label object were renamed, the result
    // would be null.
    for (size_t i = 0; i < sw->childCount(); ++i)
        if (sw->child(i)->name() == "caption") return sw->child(i)->getComponent<engine::Text>();
    return nullptr;
}

// One block of each band of the chosen palette, with a number in its ink: what the
// blocks will look like, and what tools/palette measures. Gives what repaints them.
std::function<void()> paletteSwatches(SceneObject* sheet, float y) {
    // Blocks are 100 wide and 130 apart. Six of them have their middles from -325 to 325 and their
    // edges at -375 and 375, inside the strip's 780.
    SceneObject* strip = centred(sheet, "paletteSwatches", {0, y}, {palettecheck::kSwatchCount * 130.0f, 100});
    std::vector<std::pair<engine::Image*, engine::Text*>> swatches;
    for (int b = 0; b < palettecheck::kSwatchCount; ++b) {
        SceneObject* o = centred(strip, "swatch" + std::to_string(b), palettecheck::swatchOffset(b),
                                 {palettecheck::kSwatchSize, palettecheck::kSwatchSize});
        // The first sprite and the white ink are placeholders: the real ones come when the
        // returned function runs.
        engine::Image* img = ui::image(*o, playart::blockName(0), Color::white());
        engine::Text* t = label(o, "number", std::to_string(palettecheck::kSwatchNumbers[b]), 44, Color::white(),
                                {0, 0}, {palettecheck::kSwatchSize, palettecheck::kSwatchSize});
        swatches.push_back({img, t});
    }
    // The lambda keeps its own copy of the list, as the local one ends with this call. The
    // pointers inside belong to the sheet, so the function must not be run after the sheet is
    // gone.
    return [swatches] {
        // Read at each run, not when the strip is built, so the same function can repaint after
        // the setting has changed.
        const int palette = GameData::BlockPalette();
        for (size_t b = 0; b < swatches.size(); ++b) {
            // Bands are five levels deep: swatches 0 to 5 stand for levels 0, 5, 10, 15, 20 and
            // 25. The printed numbers come from a separate table and play no part in choosing the
            // colour.
            const int level = palettecheck::swatchLevel(static_cast<int>(b));
            const std::string name = playart::paletteBlockName(palette, level);
            swatches[b].first->setSprite(engine::SpriteLibrary::shared().get(name));
            swatches[b].second->setColor(playart::paletteInk(palette, level));
        }
    };
}

// The two bindings, keyboard and controller, side by side.
void bindingsCard(SceneObject* sheet, float y) {
    SceneObject* card = centred(sheet, "cardBindings", {0, y}, {940, 240});
    deco(*card, "app_round24", Color::rgb(0x3A3160))->setType(engine::Image::Type::Sliced);
    const char* titles[] = {"KEYBOARD", "CONTROLLER"};
    const char* lines[] = {
        "Arrows  move, aim\nShift  fine aim\nEnter, Space  press, shoot\nR recall   T rocket\n"
        "F faster   P pause   Esc back",
        "D-pad, stick  move, aim\nTriggers  fine aim\nA  press, shoot\nY recall   X rocket\n"
        "RB faster   Start pause   B back",
    };
    for (int i = 0; i < 2; ++i) {
        // Two columns 440 wide around -235 and 235 leave 30 between them and 15 to each edge of
        // the 940 card.
        const float x = i == 0 ? -235.0f : 235.0f;
        label(card, std::string("title") + titles[i], titles[i], 30, palette::accent(), {x, 85}, {440, 44});
        // Best fit lets the lines shrink from 26 towards 14 when they don't fit the 440 by 170
        // box, so added bindings make the text smaller.
        label(card, std::string("lines") + titles[i], lines[i], 26, palette::textDim(), {x, -28}, {440, 170},
              engine::TextAnchor::UpperLeft)
            ->setBestFit(true, 14);
    }
}

// The settings sheet rises from the bottom edge; its lowest part stays off screen.
engine::RectTransform* buildSettings(SceneObject* canvas, CtrHome* home) {
    // Where it opens is where tools/palette looks for its swatches.
    home->posOpenY = palettecheck::kSheetOpenY;
    // The pivot is the sheet's bottom edge, so closed means y = -1600 - 30 = -1630: the top edge
    // then lies 30 below the screen. Deriving it from the height keeps the sheet hidden if the
    // height changes.
    home->posCloseY = -palettecheck::kSheetHeight - 30;
    const Vec2 size{1080, palettecheck::kSheetHeight};
    SceneObject* sheet = ui::node(canvas, "panelSetting", {0.5f, 0}, {0.5f, 0}, {0, home->posCloseY}, size);
    ui::image(*sheet, "app_round44", kSheet, true);
    // Rows are placed from the sheet's middle, which is 800 above its bottom edge. With the sheet
    // open at -180, whatever lies below y = -620 is off screen, so new rows must stay above that.
    label(sheet, "title", "SETTINGS", 64, Color::white(), {0, 720}, {700, 90});
    SceneObject* close = ui::node(sheet, "Click_SettingsClose", {1, 1}, {0.5f, 0.5f}, {-90, -80}, {110, 110});
    ui::image(*close, "popup_close", Color::white());
    wire(close, [home] { home->Click_Settings(); });

    volumeRow(sheet, "rowMusic", 590, AudioBar::SliderType::Music, "popup_music", "MUSIC");
    volumeRow(sheet, "rowEffect", 470, AudioBar::SliderType::Effect, "popup_sound_on", "SOUND");
    home->textCalmMotion = switchRow(sheet, "Click_CalmMotion", "CALM MOTION", 350, home, &CtrHome::Click_CalmMotion);
    home->textLargeText = switchRow(sheet, "Click_LargeText", "LARGER TEXT", 240, home, &CtrHome::Click_LargeText);
    home->textBlockPalette =
        switchRow(sheet, "Click_BlockPalette", "SAFE COLOURS", 130, home, &CtrHome::Click_BlockPalette);
    // The strip's place comes from the shared constants, because the palette tool works out the
    // same spot in a picture. Moving it by a number written here would make the tool measure the
    // wrong pixels.
    home->paintPalette = paletteSwatches(sheet, palettecheck::kStripY);

    SceneObject* haptic = centred(sheet, "settingObjHaptic", {0, 130}, {900, 100});
    SceneObject* vib = centred(haptic, "icon", {-390, 0}, {90, 90});
    deco(*vib, "home_vibrate", Color::white());
    label(haptic, "caption", "VIBRATION", 34, palette::textDim(), {-160, 0}, {300, 60});
    SceneObject* sw = centred(haptic, "Switch", {330, 0}, {140, 72});
    sw->addComponent<Switch>()->imageBg = ui::image(*sw, "popup_toggle", Color::white());
    home->settingObjHaptic = haptic;

    bindingsCard(sheet, -170);

    struct Page {
        const char* name;
        const char* caption;
        const char* icon;
        Color color;
        void (CtrHome::*click)();
    };
    const Page pages[] = {
        {"Click_Review", "RATE", "home_star", Color::rgb(0xFFB347), &CtrHome::Click_Review},
        {"Click_OtherGames", "GAMES", "home_grid", palette::blue(), &CtrHome::Click_OtherGames},
        {"Click_Facebook", "FOLLOW", "home_share", Color::rgb(0x7C5CFF), &CtrHome::Click_Facebook},
    };
    label(sheet, "captionMore", "MORE FROM KITEBIRD", 32, palette::textDim(), {0, -370}, {700, 50});
    for (int i = 0; i < 3; ++i) {
        const Page& p = pages[i];
        // The middles fall at -330, 0 and 330; pills 310 wide leave gaps of 20.
        SceneObject* o = pill(sheet, p.name, {-330.0f + 330.0f * static_cast<float>(i), -470}, {310, 120}, p.color,
                              p.caption, p.icon);
        // Copied out of the table because `pages` is a local array: a listener that kept a
        // reference to `p` would outlive it.
        auto click = p.click;
        wire(o, [home, click] { (home->*click)(); });
    }
    return &ui::rect(*sheet);
}

// Builds the panel that offers to resume the last game or start a new one. Its buttons call the
// PanelStart itself and not CtrHome, so this builder needs no controller. The dim layer is added
// before the card, which puts it behind.
PanelStart* buildPanelStart(SceneObject* canvas) {
    SceneObject* root = ui::fill(canvas, "panelStart");
    auto* panel = root->addComponent<PanelStart>();
    panel->canvasGroup = root->addComponent<engine::CanvasGroup>();
    dim(root, 0.45f);
    SceneObject* card = centred(root, "panel", {0, 0}, {860, 1000});
    ui::image(*card, "popup_panel", Color::white());
    label(card, "title", "LAST GAME", 76, Color::white(), {0, 380}, {700, 100});
    label(card, "message", "Pick up where you left off", 38, palette::textDim(), {0, 300}, {760, 60});
    // Rich sizes are in the text's own units: the label is drawn half as large again.
    engine::Text* score = ui::fitLine(label(card, "textTurnScore", "", 40, palette::accent(), {0, 190}, {520, 90}));
    // Scaling by 1.5 turns the 520 by 90 box into 780 by 135 on screen, still inside the 860 card.
    // A wider box has to be checked after scaling.
    score->object().transform().setLocalScale({1.5f, 1.5f, 1.5f});
    panel->textTurnScore = score;

    // Made before the button so that it lies behind it; at 700 by 270 against 620 by 190 it shows
    // 40 on each side.
    SceneObject* light = centred(card, "replayLight", {0, 10}, {700, 270});
    panel->replayLight = deco(*light, "home_glow", palette::accent());
    SceneObject* resume = centred(card, "Click_Replay", {0, 10}, {620, 190});
    ui::image(*resume, "popup_button", palette::green());
    label(resume, "caption", "RESUME", 64, Color::white(), {-60, 8}, {380, 110});
    SceneObject* gem = centred(resume, "icongem", {170, 8}, {76, 76});
    deco(*gem, "app_gem", Color::white());
    label(gem, "price", "1", 50, Color::white(), {66, 0}, {60, 76});
    // The gem and the ads picture overlap at the same end of the button, so they are meant to be
    // shown one at a time, and the panel gets both objects to switch. The price is a child of the
    // gem and hides with it.
    SceneObject* ads = centred(resume, "iconAds", {190, 8}, {76, 76});
    deco(*ads, "popup_ads", Color::white());
    panel->icongem = gem;
    panel->iconAds = ads;
    wire(resume, [panel] { panel->Click_Replay(); });

    SceneObject* fresh = pill(card, "Click_Play", {0, -230}, {560, 150}, palette::blue(), "NEW GAME");
    wire(fresh, [panel] { panel->Click_Play(); });
    label(card, "hint", "A new game starts from turn 1", 34, palette::textDim(), {0, -350}, {760, 50});

    SceneObject* close = ui::node(card, "Close", {1, 1}, {0.5f, 0.5f}, {-80, -80}, {110, 110});
    ui::image(*close, "popup_close", Color::white());
    wire(close, [panel] { panel->Close(); });
    root->setActive(false);
    return panel;
}

void buildHome() {
    SceneObject* cam = eng().createObject("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setMain(true);
    camera->setBackgroundColor(palette::background());

    SceneObject* canvas = engine::createUiObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    SceneObject* backdrop = ui::fill(canvas, "Backdrop");
    // The backdrop is decoration and must not catch taps.
    ui::image(*backdrop, "app_backdrop", Color::white())->setRaycastTarget(false);

    SceneObject* ctr = eng().createObject("CtrHome");
    auto* home = ctr->addComponent<CtrHome>();

    // The panels below are siblings of this group, not children, so fading the group leaves them
    // untouched.
    SceneObject* group = ui::fill(canvas, "canvasGroupHome");
    home->canvasGroupHome = group->addComponent<engine::CanvasGroup>();
    // Has to come before the button table further down, which takes the address of a field inside
    // this MyInfo.
    home->_MyInfo = buildMyInfo(group);

    SceneObject* gear = ui::node(group, "Click_Settings", {0, 1}, {0.5f, 0.5f}, {100, -92}, {120, 120});
    ui::image(*gear, "home_gear", Color::white());
    wire(gear, [home] { home->Click_Settings(); });

    // Faint rays wheel slowly behind the title.
    SceneObject* rays = centred(group, "TitleRays", {0, 150}, {900, 900});
    deco(*rays, "fx_rays", palette::accent().withAlpha(0.07f));
    rays->addComponent<RotateObject>()->time = 40;
    SceneObject* art = centred(group, "TitleArt", {0, 170}, {900, 769});
    deco(*art, "app_title_art", Color::white());

    SceneObject* play = centred(group, "ClickPlay", {0, -480}, {720, 240});
    ui::image(*play, "home_play", Color::white());
    wire(play, [home] { home->ClickPlay(); });

    // The buttons of the full-screen panels, a tile each: the picture over its name.
    struct PanelButton {
        const char* name;
        const char* caption;
        const char* icon;
        void (CtrHome::*click)();
        // A pointer to the field, so the loop can fill it after making the picture; tiles that
        // leave it null keep no handle to theirs.
        engine::Image** picture = nullptr;  // the field that keeps the picture to change it
        const char* pictureName = "icon";    // named after that field when there is one
    };
    const PanelButton buttons[] = {
        {"Click_MyPage", "PROFILE", "home_icon0", &CtrHome::Click_MyPage, &home->_MyInfo->imageTileIcon,
         "imageTileIcon"},
        {"Click_Ball", "BALLS", "skin_Classic", &CtrHome::Click_Ball},
        {"Click_Ranking", "RANKING", rankart::kIcon, &CtrHome::Click_Ranking},
        {"Click_Shop", "SHOP", "app_gem", &CtrHome::Click_Shop}};
    SceneObject* row = ui::node(group, "panelButtons", {0.5f, 0}, {0.5f, 0}, {0, 130}, {1000, 190});
    // The count is written out, so a tile added to `buttons` also needs this bound and the spacing
    // changed. Four tiles stand at -375, -125, 125 and 375; at 230 wide they leave gaps of 20
    // within the 1000 row.
    for (int i = 0; i < 4; ++i) {
        const PanelButton& p = buttons[i];
        SceneObject* b = centred(row, p.name, {(static_cast<float>(i) - 1.5f) * 250.0f, 0}, {230, 190});
        ui::image(*b, "app_round44", palette::panel(), true);
        engine::Image* picture = deco(*centred(b, p.pictureName, {0, 24}, {100, 100}), p.icon);
        if (p.picture) *p.picture = picture;
        label(b, "caption", p.caption, 34, Color::white(), {0, -62}, {220, 50});
        auto click = p.click;
        wire(b, [home, click] { (home->*click)(); });
    }

    home->panelMyPage = buildPanelMyPage(canvas);
    home->panelShop = buildPanelShop(canvas);
    home->panelBallSkin = buildPanelBallSkin(canvas);
    home->panelRanking = buildPanelRanking(canvas);
    home->panelStart = buildPanelStart(canvas);

    // Dim, lock and sheet are made in this order after the panels: the dim covers the home and its
    // panels, and the sheet stays bright above it.
    SceneObject* dimObj = ui::fill(canvas, "settingDim");
    // The dim is both inactive and fully transparent at the start, so showing it takes activating
    // the object and raising its alpha.
    home->settingDim = deco(*dimObj, "home_dim", Color{1, 1, 1, 0});
    dimObj->setActive(false);
    SceneObject* lock = ui::fill(canvas, "lockScreen");
    // Clear but still a target for taps: while active it keeps them from whatever was built before
    // it. The sheet comes later and lies above it.
    ui::image(*lock, "", Color::clear());
    lock->setActive(false);
    home->lockScreen = lock;
    home->panelSetting = buildSettings(canvas, home);
    home->_PopupBuy = buildPopupBuy();
}

}  // namespace

// The templates are registered here, once, while the lambda runs when the scene is loaded. It
// holds `e` by reference, so the engine must outlive the registration.
void registerHomeScene(engine::Engine& e) {
    registerHomePrefabs(e);
    registerHomePanelPrefabs(e);
    registerRankingPrefabs(e);
    e.scenes().registerScene(Data::scene_home, [&e](engine::Scene&) {
        // Comes before buildHome, whose images ask for their sprites by name as they are made.
        drawPendingArt(e);
        buildHome();
    });
}

}  // namespace volley
