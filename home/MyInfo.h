#pragma once
// The profile summary on the home group: icon, nickname, level and experience bar.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {
class CanvasGroup;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace volley {

class MyInfo : public engine::Component {
public:
    engine::Image* imageIcon = nullptr;
    engine::Text* textName = nullptr;
    engine::Text* textLv = nullptr;
    engine::Slider* slider = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    // The profile icons by number; the profile page's carousel takes this over.
    std::vector<engine::SpriteRef> iconSprites;

    void SetMyInfo();
    void awake() override;
};

}  // namespace volley
