#include "assets/prefabs/HomePrefabs.h"

#include "assets/art/AppArt.h"
#include "assets/prefabs/AppUi.h"
#include "home/PanelNickName.h"
#include "home/PopupExit.h"
#include "home/PopupInputName.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play_ui/SettingsControls.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace homeui {

SceneObject* centred(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    return ui::node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

engine::Image* deco(SceneObject& o, const char* sprite, Color c) {
    engine::Image* img = ui::image(o, sprite, c);
    img->setRaycastTarget(false);
    return img;
}

engine::Text* label(SceneObject* parent, const std::string& name, const std::string& value, float size, Color c,
                    Vec2 pos, Vec2 box) {
    SceneObject* o = centred(parent, name, pos, box);
    return ui::text(*o, value, size, c);
}

ButtonBase* button(SceneObject& o) {
    auto* b = o.addComponent<ButtonBase>();
    b->setColorTint(false);
    return b;
}

SceneObject* pill(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c, const char* caption,
                  const char* icon) {
    SceneObject* o = centred(parent, name, pos, size);
    ui::image(*o, "popup_button", c);
    if (icon) {
        SceneObject* i = centred(o, "icon", {-size.x * 0.5f + size.y * 0.55f, 6}, {size.y * 0.5f, size.y * 0.5f});
        deco(*i, icon, Color::white());
    }
    label(o, "caption", caption, size.y * (icon ? 0.3f : 0.34f), Color::white(), {icon ? size.y * 0.2f : 0.0f, 6},
          {size.x - size.y * 0.8f, size.y});
    return o;
}

SceneObject* dim(SceneObject* parent, float alpha) {
    SceneObject* d = ui::fill(parent, "dim");
    ui::image(*d, "", Color{0.03f, 0.02f, 0.08f, alpha});
    return d;
}

engine::InputField* nameField(SceneObject* parent, Vec2 pos) {
    SceneObject* field = centred(parent, "textNickInput", pos, {660, 130});
    ui::image(*field, "app_round24", Color::rgb(0x1C1733), true);
    auto* input = field->addComponent<engine::InputField>();
    input->setCharacterLimit(12);
    input->caretColor = palette::accent();
    SceneObject* typed = ui::fill(field, "Text");
    ui::rect(*typed).setSizeDelta({-60, 0});
    engine::Text* text = ui::text(*typed, "", 54, Color::white());
    SceneObject* hint = ui::fill(field, "Placeholder");
    ui::rect(*hint).setSizeDelta({-60, 0});
    engine::Text* placeholder = ui::text(*hint, "Letters and digits", 44, palette::textDim(), false);
    input->setTextComponent(text);
    input->setPlaceholder(placeholder);
    return input;
}

}  // namespace homeui

namespace {

using namespace homeui;

const Color kGreen = Color::rgb(0x35D07F);
const Color kBlue = Color::rgb(0x3F8BFF);
const Color kLight = Color::rgb(0xDBD5E4);

// A popup root: its own canvas over the home, faded and scaled in by PopupBase.
SceneObject* popupRoot(SceneObject& root, engine::CanvasGroup*& group) {
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>()->setSortingOrder(kPopupOrder);
    group = root.addComponent<engine::CanvasGroup>();
    group->setAlpha(0);
    dim(&root);
    return &root;
}

SceneObject* body(SceneObject* root, Vec2 size) {
    SceneObject* b = centred(root, "popup", {0, 0}, size);
    ui::image(*b, "popup_panel", Color::white());
    b->transform().setLocalScale({0.8f, 0.8f, 0.8f});
    return b;
}

void buildExit(SceneObject& root) {
    engine::CanvasGroup* group = nullptr;
    popupRoot(root, group);
    auto* exit = root.addComponent<PopupExit>();
    exit->canvasGroup = group;
    SceneObject* b = body(&root, {820, 700});
    exit->popup = &ui::rect(*b);
    SceneObject* icon = centred(b, "icon", {0, 200}, {140, 140});
    deco(*icon, "home_quit", Color::white());
    label(b, "title", "QUIT?", 80, Color::white(), {0, 60}, {700, 110});
    label(b, "message", "Leave the game for now?", 42, palette::textDim(), {0, -30}, {700, 70});
    SceneObject* cancel = pill(b, "Close", {-180, -190}, {330, 130}, kBlue, "STAY");
    SceneObject* okay = pill(b, "Click_Okay", {180, -190}, {330, 130}, Color::rgb(0xFF6A5F), "QUIT");
    button(*cancel)->onClick.addListener([exit] { exit->Close(); });
    button(*okay)->onClick.addListener([exit] { exit->Click_Okay(); });
}

void buildInputName(SceneObject& root) {
    engine::CanvasGroup* group = nullptr;
    popupRoot(root, group);
    auto* popup = root.addComponent<PopupInputName>();
    popup->canvasGroup = group;
    SceneObject* b = body(&root, {860, 820});
    popup->popup = &ui::rect(*b);
    SceneObject* icon = centred(b, "icon", {0, 270}, {140, 140});
    deco(*icon, "home_name", Color::white());
    label(b, "title", "WELCOME!", 78, Color::white(), {0, 140}, {760, 110});
    label(b, "message", "Pick a nickname for the ranking", 40, palette::textDim(), {0, 60}, {760, 60});
    engine::InputField* input = nameField(b, {0, -60});
    popup->textNickInput = input;
    input->onSelect.addListener([popup] { popup->StartEditing(); });
    input->onValueChanged.addListener([popup](const std::string&) { popup->ValueChanged(); });
    input->onEndEdit.addListener([popup](const std::string&) { popup->EndEditing(); });
    SceneObject* ok = pill(b, "ClickOK", {0, -240}, {420, 140}, kGreen, "OK");
    button(*ok)->onClick.addListener([popup] { popup->ClickOK(); });
}

void buildPanelNickName(SceneObject& root) {
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>()->setSortingOrder(kPopupOrder);
    dim(&root);
    auto* panel = root.addComponent<PanelNickName>();
    SceneObject* b = centred(&root, "myPanel", {0, 0}, {860, 700});
    ui::image(*b, "popup_panel", Color::white());
    panel->myPanel = &ui::rect(*b);
    label(b, "title", "NICKNAME", 72, Color::white(), {0, 210}, {700, 100});
    engine::InputField* input = nameField(b, {0, 40});
    panel->textNickInput = input;
    input->onSelect.addListener([panel] { panel->StartEditing(); });
    input->onValueChanged.addListener([panel](const std::string&) { panel->ValueChanged(); });
    input->onEndEdit.addListener([panel](const std::string&) { panel->EndEditing(); });
    SceneObject* ok = pill(b, "ClickOK", {0, -170}, {420, 140}, kGreen, "OK");
    button(*ok)->onClick.addListener([panel] { panel->ClickOK(); });
    SceneObject* close = ui::node(b, "ClosePanel", {1, 1}, {0.5f, 0.5f}, {-70, -70}, {110, 110});
    ui::image(*close, "popup_close", kLight);
    button(*close)->onClick.addListener([panel] { panel->ClosePanel(); });
}

}  // namespace

void registerHomePrefabs(engine::Engine& e) {
    e.resources().addPrefab("Popup/Popup_Exit", {"Popup_Exit", buildExit});
    e.resources().addPrefab("Popup/Popup_InputName", {"Popup_InputName", buildInputName});
    e.resources().addPrefab("Popup/Panel_NickName", {"Panel_NickName", buildPanelNickName});
}

}  // namespace volley
