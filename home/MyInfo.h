#pragma once
// The profile summary on the home group: icon (the chosen one of the profile page's
// carousel), nickname, level and experience bar; the profile button shows the icon too.
#include "platform/core/Component.h"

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
    engine::Image* imageTileIcon = nullptr;  // the picture on the home's profile button

    void SetMyInfo();
    void awake() override;
};

}  // namespace volley
