/*
 * Builds the ready-made parts that popups and settings rows are put together from: centred boxes,
 * pictures, captions, buttons and volume bars. The larger parts are made from the smaller ones,
 * and sizes inside a pill follow from its height. A pill is just a picture with a caption until
 * button is called on it, and the caller then adds the listener.
 */
#include "assets/prefabs/Widgets.h"

#include "assets/art/AppArt.h"
#include "assets/prefabs/AppUi.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace volley::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

SceneObject* centred(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    return node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

engine::Image* deco(SceneObject& o, const char* sprite, Color c) {
    engine::Image* img = image(o, sprite, c);
    // Lets presses through to whatever lies below, so an icon on a button does not block it.
    img->setRaycastTarget(false);
    return img;
}

engine::Text* label(SceneObject* parent, const std::string& name, const std::string& value, float size, Color c,
                    Vec2 pos, Vec2 box, engine::TextAnchor align) {
    SceneObject* o = centred(parent, name, pos, box);
    engine::Text* t = text(*o, value, size, c);
    t->setAlignment(align);
    return t;
}

ButtonBase* button(SceneObject& o) {
    auto* b = o.addComponent<ButtonBase>();
    // Keeps the picture in the colour its builder chose.
    b->setColorTint(false);
    return b;
}

SceneObject* pill(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c, const char* caption,
                  const char* icon) {
    SceneObject* o = centred(parent, name, pos, size);
    image(*o, "popup_button", c);
    if (icon) {
        // Placed from the left edge by height: a 420 by 140 pill puts a 70 unit icon at -210 + 77
        // = -133.
        SceneObject* i = centred(o, "icon", {-size.x * 0.5f + size.y * 0.55f, 6}, {size.y * 0.5f, size.y * 0.5f});
        deco(*i, icon);
    }
    // An icon makes the caption smaller and moves it right to give room: at height 140 the size
    // drops from 47.6 to 42 and the centre shifts by 28.
    label(o, "caption", caption, size.y * (icon ? 0.3f : 0.34f), Color::white(), {icon ? size.y * 0.2f : 0.0f, 6},
          {size.x - size.y * 0.8f, size.y});
    return o;
}

SceneObject* dim(SceneObject* parent, float alpha) {
    SceneObject* d = fill(parent, "dim");
    image(*d, "", Color{0.03f, 0.02f, 0.08f, alpha});
    return d;
}

AudioBar* volumeBar(SceneObject* row, AudioBar::SliderType type, const char* iconName, float iconX, Vec2 barPos,
                    Vec2 barSize) {
    SceneObject* iconObj = centred(row, "audioIcon", {iconX, 0}, {90, 90});
    engine::Image* icon = deco(*iconObj, iconName);
    SceneObject* mute = centred(iconObj, "iconMude", {0, 0}, {90, 90});
    engine::Image* muteImage = deco(*mute, "popup_mute");
    SceneObject* barObj = centred(row, "slider", barPos, barSize);
    // Of the bar's pictures this one alone keeps its raycast target, so presses land on the object
    // that carries the slider; the fill and the knob let them through.
    image(*barObj, "popup_bar_back", Color::white());
    auto* slider = barObj->addComponent<engine::Slider>();
    SceneObject* fillArea = fill(barObj, "Fill Area");
    SceneObject* fillObj = fill(fillArea, "Fill");
    deco(*fillObj, "popup_bar_fill");
    slider->setFillRect(&rect(*fillObj));
    SceneObject* handleArea = fill(barObj, "Handle Slide Area");
    // Anchored to the left middle of its area, the end where the bar begins, with a fixed size of
    // 80.
    SceneObject* handle = node(handleArea, "Handle", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    deco(*handle, "popup_knob");
    slider->setHandleRect(&rect(*handle));
    auto* audio = barObj->addComponent<AudioBar>();
    audio->sliderType = type;
    audio->audioIcon = icon;
    audio->iconMude = muteImage;
    audio->colorOn = Color::white();
    audio->colorMute = Color::rgb(0x6A6285);
    return audio;
}

}  // namespace volley::ui
