/*
 * Builds the home's popup trees and connects their controls to the popup components. Registration
 * only stores builder functions under resource paths; a builder runs later on the root it is
 * given, adds the canvas and veil, then the component, then the panel with its texts and controls.
 * Along the way it fills the component's public pointers and adds listeners that call back into
 * it. The exit and first-name popups start transparent and slightly shrunk, while the nickname
 * panel is built at full size and opacity.
 */
#include "assets/prefabs/HomePrefabs.h"

#include "assets/art/AppArt.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/Widgets.h"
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

// Returns the field with its text and placeholder attached but no listeners; the caller connects
// them, since two different components use this field.
engine::InputField* nameField(SceneObject* parent, Vec2 pos) {
    SceneObject* field = ui::centred(parent, "textNickInput", pos, {660, 130});
    ui::image(*field, "app_round24", Color::rgb(0x1C1733), true);
    auto* input = field->addComponent<engine::InputField>();
    // Twelve wide letters can still overrun the box, so the typed text goes through fitLine; the
    // hint has a fixed wording and does not.
    input->setCharacterLimit(12);
    input->caretColor = palette::accent();
    SceneObject* typed = ui::fill(field, "Text");
    // A negative delta shrinks the filling child: 660 - 60 leaves 600 units for the text. The hint
    // below gets the same width, so both keep the same margins.
    ui::rect(*typed).setSizeDelta({-60, 0});
    engine::Text* text = ui::fitLine(ui::text(*typed, "", 54, Color::white()));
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
using namespace ui;

// A popup root: its own canvas over the home, faded and scaled in by PopupBase.
SceneObject* popupRoot(SceneObject& root, engine::CanvasGroup*& group) {
    // Hands the canvas group back through `group` so that the caller can give it to its popup
    // component; at alpha 0 the tree stays unseen until something raises it.
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>()->setSortingOrder(kPopupOrder);
    group = root.addComponent<engine::CanvasGroup>();
    group->setAlpha(0);
    // The veil is the first child, so the panel added after it draws on top and gets its taps
    // first.
    dim(&root);
    return &root;
}

SceneObject* body(SceneObject* root, Vec2 size) {
    SceneObject* b = centred(root, "popup", {0, 0}, size);
    ui::image(*b, "popup_panel", Color::white());
    // This is the starting scale of the opening animation; the builder passes this rect on as the
    // component's `popup`.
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
    // Centres at -180 and 180 with a width of 330 span -345..-15 and 15..345, which leaves a gap
    // of 30 inside the 820 wide panel.
    SceneObject* cancel = pill(b, "Close", {-180, -190}, {330, 130}, palette::blue(), "STAY");
    SceneObject* okay = pill(b, "Click_Okay", {180, -190}, {330, 130}, Color::rgb(0xFF6A5F), "QUIT");
    // The listeners capture a plain pointer. The component sits on the root above these buttons,
    // so it is destroyed with the same tree.
    button(*cancel)->onClick.addListener([exit] { exit->Close(); });
    button(*okay)->onClick.addListener([exit] { exit->Click_Okay(); });
}

// This popup has no close button: the OK pill and the field's submit both lead to ClickOK.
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
    // The field reports start, change and end of editing separately, and the popup has a method
    // for each. A new user of nameField must connect all of them again.
    input->onSelect.addListener([popup] { popup->StartEditing(); });
    input->onValueChanged.addListener([popup](const std::string&) { popup->ValueChanged(); });
    input->onEndEdit.addListener([popup](const std::string&) { popup->EndEditing(); });
    input->onSubmit.addListener([popup](const std::string&) { popup->ClickOK(); });
    SceneObject* ok = pill(b, "ClickOK", {0, -240}, {420, 140}, palette::green(), "OK");
    button(*ok)->onClick.addListener([popup] { popup->ClickOK(); });
}

// Does without popupRoot and body because there is no canvas group to fade and no reduced scale to
// grow from.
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
    input->onSubmit.addListener([panel](const std::string&) { panel->ClickOK(); });
    SceneObject* ok = pill(b, "ClickOK", {0, -170}, {420, 140}, palette::green(), "OK");
    button(*ok)->onClick.addListener([panel] { panel->ClickOK(); });
    // Anchored to the panel's top right corner with its own centre as pivot: 70 in, at half a
    // width of 55, it covers 15 to 125 units from each edge.
    SceneObject* close = ui::node(b, "ClosePanel", {1, 1}, {0.5f, 0.5f}, {-70, -70}, {110, 110});
    ui::image(*close, "popup_close", palette::light());
    button(*close)->onClick.addListener([panel] { panel->ClosePanel(); });
}

}  // namespace

// The path is the key used to fetch the prefab, and the second name belongs to the prefab itself;
// changing a path breaks the callers that ask for it.
void registerHomePrefabs(engine::Engine& e) {
    e.resources().addPrefab("Popup/Popup_Exit", {"Popup_Exit", buildExit});
    e.resources().addPrefab("Popup/Popup_InputName", {"Popup_InputName", buildInputName});
    e.resources().addPrefab("Popup/Panel_NickName", {"Panel_NickName", buildPanelNickName});
}

}  // namespace volley
