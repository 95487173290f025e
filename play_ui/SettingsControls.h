/*
 * Declares three components driven by pointer events. The volume bar looks up its slider at awake
 * and checks its slider, icons and popup for null before use; the button picks one transform at
 * awake, and both of its press handlers scale that.
 */
#pragma once
// Small settings controls shared by the pause popup and the home settings: the volume
// bar, the haptics switch and a button that answers a press by shrinking.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {
class Image;
class Slider;
class Transform;
}  // namespace engine

namespace volley {

class PopupPause;

// One class serves both volumes: sliderType picks the setting and the sound manager call.
class AudioBar : public engine::Component, public engine::IDragHandler, public engine::IPointerUpHandler {
public:
    enum class SliderType { Effect = 0, Music = 1 };

    SliderType sliderType = SliderType::Effect;
    // Overwritten in awake(), so a value assigned earlier is lost.
    engine::Slider* slider = nullptr;
    engine::Color colorMute = engine::Color::rgb(0x5B5470);
    engine::Color colorOn = engine::Color::white();
    engine::Image* audioIcon = nullptr;
    engine::Image* iconMude = nullptr;
    PopupPause* _PopupPause = nullptr;

    float Value() const;
    void Value(float v);
    void SetIocn();

    void awake() override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

private:
    void takeSliderValue();
};

// Keeps no copy of the setting: a click reads the flag from GameData and writes back its inverse.
class Switch : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Image* icon = nullptr;
    std::vector<engine::SpriteRef> spriteIcon;
    engine::Transform* stwitchButton = nullptr;
    engine::Image* imageHandle = nullptr;
    engine::Image* imageBg = nullptr;

    void onPointerClick(const engine::PointerEventData& e) override;
};

class ButtonBase : public engine::Button {
public:
    // Read once, in awake(); a later change does not move the target.
    bool isOtherTarget = false;
    engine::Transform* target = nullptr;

    void awake() override;
    void onPointerDown(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;
};

}  // namespace volley
