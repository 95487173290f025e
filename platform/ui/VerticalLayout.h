#pragma once
// Stacks the active children of its object from the top edge down, each at its own
// height and its own place across, and makes the object as tall as the stack (a scroll view's
// content). It lays out again when the number of active children changes, which it
// looks at only after the scene's tree has changed.
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"

namespace engine {

class VerticalLayout : public Component {
public:
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    void layout();
    void update() override;

private:
    size_t laidOut_ = static_cast<size_t>(-1);
    uint64_t seenTree_ = static_cast<uint64_t>(-1);
    size_t activeChildren() const;
};

}  // namespace engine
