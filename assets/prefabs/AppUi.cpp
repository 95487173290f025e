/*
 * Makes UI objects and dresses them in two steps: node or fill creates an object under a parent
 * and places its rectangle, then image or text adds one component to it. Each call returns what it
 * made, so callers nest further objects under it or change single settings afterwards.
 */
#include "assets/prefabs/AppUi.h"

#include "platform/art/SpriteLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley::ui {

// Needs an object that already has a RectTransform, such as one from createUiObject; the pointer
// is not checked.
engine::RectTransform& rect(engine::SceneObject& o) { return *o.getComponent<engine::RectTransform>(); }

engine::SceneObject* node(engine::SceneObject* parent, std::string name, engine::Vec2 anchor, engine::Vec2 pivot,
                          engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject* o = engine::createUiObject(std::move(name), parent);
    auto& rt = rect(*o);
    // With both anchors on one point, the size delta is the whole size, whatever the parent
    // measures.
    rt.setAnchors(anchor, anchor);
    rt.setPivot(pivot);
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    return o;
}

engine::SceneObject* fill(engine::SceneObject* parent, std::string name) {
    engine::SceneObject* o = engine::createUiObject(std::move(name), parent);
    rect(*o).stretchToParent();
    return o;
}

engine::Image* image(engine::SceneObject& o, std::string_view sprite, engine::Color color, bool sliced) {
    auto* img = o.addComponent<engine::Image>();
    if (!sprite.empty()) img->setSprite(engine::SpriteLibrary::shared().get(sprite));
    if (sliced) img->setType(engine::Image::Type::Sliced);
    img->setColor(color);
    return img;
}

engine::Text* text(engine::SceneObject& o, std::string_view value, float size, engine::Color color, bool bold) {
    auto* t = o.addComponent<engine::Text>();
    t->setText(value);
    t->setFontSize(size);
    t->setColor(color);
    t->setBold(bold);
    t->setAlignment(engine::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    return t;
}

engine::Text* fitLine(engine::Text* t, float smallest) {
    t->setWrap(false);
    // The floor comes from the font size at this call, so set the size first: 44 at 0.35 may
    // shrink to 15.4.
    t->setBestFit(true, t->fontSize() * smallest);
    return t;
}

}  // namespace volley::ui
