#pragma once
// The frame every full-screen panel of the home shares: an opaque backdrop, the back
// button where the home's gear is, the title under the currency display, and a view
// that scrolls its rows.
#include "assets/art/AppArt.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/Widgets.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace volley {

// Starts hidden; the home fades it in.
template <class P>
P* panelRoot(engine::SceneObject* canvas, const char* name, const char* title, const char* subtitle) {
    using engine::Color;
    engine::SceneObject* root = ui::fill(canvas, name);
    auto* panel = root->addComponent<P>();
    panel->canvasGroup = root->addComponent<engine::CanvasGroup>();
    engine::SceneObject* back = ui::fill(root, "Backdrop");
    ui::image(*back, "app_backdrop", Color::white());  // takes the taps meant for the home behind
    engine::SceneObject* close = ui::node(root, "Close", {0, 1}, {0.5f, 0.5f}, {100, -92}, {120, 120});
    ui::image(*close, "shop_back", Color::white());
    ui::button(*close)->onClick.addListener([panel] { panel->Close(); });
    engine::SceneObject* head = ui::node(root, "header", {0.5f, 1}, {0.5f, 1}, {0, -170}, {1000, 190});
    ui::label(head, "title", title, 84, Color::white(), {0, 30}, {900, 110});
    ui::label(head, "subtitle", subtitle, 36, palette::textDim(), {0, -46}, {900, 56});
    return panel;
}

// A view from `top` below the panel's top edge to `bottom` above its bottom edge that
// scrolls its content when the content is taller; the content grows with its rows.
engine::RectTransform* scrollList(engine::SceneObject* root, const char* contentName, float top, float spacing,
                                  float bottom = 24);

}  // namespace volley
