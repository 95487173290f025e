/*
 * Builds the scrolling list of a panel: a masked, touchable view with a vertically laid out
 * content, whose rect is returned for the caller to add rows to.
 */
#include "assets/scenes/PanelFrame.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayout.h"

namespace volley {

engine::RectTransform* scrollList(engine::SceneObject* root, const char* contentName, float top, float spacing,
                                  float bottom) {
    engine::SceneObject* view = ui::fill(root, "scrollView");
    engine::RectTransform& r = ui::rect(*view);
    r.setOffsetMin({0, bottom});
    // Offsets from the top edge point upwards, so a positive top has to be negated to move the
    // view's edge down.
    r.setOffsetMax({0, -top});
    ui::image(*view, "", engine::Color::clear());  // drags in the gaps between rows scroll too
    view->addComponent<engine::RectMask>();
    auto* scroll = view->addComponent<engine::ScrollRect>();
    engine::SceneObject* content = ui::node(view, contentName, {0, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    engine::RectTransform& c = ui::rect(*content);
    // Stretching across the view with a zero size delta makes the content exactly as wide as the
    // view.
    c.setAnchors({0, 1}, {1, 1});
    c.setSizeDelta({0, 0});
    auto* layout = content->addComponent<engine::VerticalLayout>();
    layout->spacing = spacing;
    layout->paddingTop = 8;
    layout->paddingBottom = 40;
    scroll->content = &c;
    return &c;
}

}  // namespace volley
