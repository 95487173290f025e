#include "platform/ui/VerticalLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

size_t VerticalLayout::activeChildren() const {
    size_t n = 0;
    for (size_t i = 0; i < object().childCount(); ++i) n += object().child(i)->activeSelf() ? 1 : 0;
    return n;
}

void VerticalLayout::layout() {
    float y = paddingTop;
    size_t placed = 0;
    for (size_t i = 0; i < object().childCount(); ++i) {
        SceneObject* child = object().child(i);
        auto* rt = child->activeSelf() ? child->getComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        // Hung from the top edge; the horizontal placement is the child's own.
        rt->setAnchors({rt->anchorMin().x, 1}, {rt->anchorMax().x, 1});
        rt->setPivot({rt->pivot().x, 1});
        if (placed++ > 0) y += spacing;
        rt->setAnchoredPosition({rt->anchoredX(), -y});
        y += rt->size().y;
    }
    if (auto* own = object().getComponent<RectTransform>())
        own->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, y + paddingBottom);
    laidOut_ = activeChildren();
}

void VerticalLayout::update() {
    // Rows come and go only with a change of the tree: the rest of the frames look no further.
    const uint64_t version = object().engine().treeVersion();
    if (version == seenTree_) return;
    seenTree_ = version;
    if (activeChildren() != laidOut_) layout();
}

}  // namespace engine
