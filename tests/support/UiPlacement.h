#pragma once
// Places a UI object by its bottom-left corner and size in UI units, anchored to
// the parent's bottom left: the layout most UI tests want.
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace testing_support {

inline engine::SceneObject* placeUi(const std::string& name, engine::Rect r, engine::SceneObject* parent) {
    engine::SceneObject* o = engine::createUiObject(name, parent);
    auto* rt = o->getComponent<engine::RectTransform>();
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0, 0});
    rt->setAnchoredPosition({r.x, r.y});
    rt->setSizeDelta({r.w, r.h});
    return o;
}

}  // namespace testing_support
