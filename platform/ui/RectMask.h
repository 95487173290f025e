#pragma once
// Clips the children of its object to the object's rect on screen, for drawing and
// for taps: a scrolled-away row neither shows nor takes a press outside the view.
// Masks inside masks clip to both.
#include "platform/core/Component.h"

namespace engine {

class RectMask : public Component {
public:
    RectMask() { addKind(ComponentKind::RectMask); }
};

}  // namespace engine
