#pragma once
// The widgets every screen builds the same way: a centred box, a picture that takes
// no taps, a label, a dark veil, a pressable button, a pill button and a volume bar.
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "play_ui/SettingsControls.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace volley::ui {

// Anchored and pivoted at the middle of the parent.
engine::SceneObject* centred(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos,
                             engine::Vec2 size);
// A picture that lets taps through to what is under it.
engine::Image* deco(engine::SceneObject& o, const char* sprite, engine::Color c = engine::Color::white());
// A label in its own centred box; it takes no taps either.
engine::Text* label(engine::SceneObject* parent, const std::string& name, const std::string& value, float size,
                    engine::Color c, engine::Vec2 pos, engine::Vec2 box,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button that answers a press by scaling, without a colour tint.
ButtonBase* button(engine::SceneObject& o);
// A tinted pill with an optional icon left of its caption, both sized by its height.
engine::SceneObject* pill(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color c, const char* caption, const char* icon = nullptr);
// A full-screen dark veil that also swallows taps meant for what is behind.
engine::SceneObject* dim(engine::SceneObject* parent, float alpha = 0.72f);
// A volume bar in `row`: the sound icon with its muted mark at `iconX`, the slider
// box at `barPos` of `barSize`, the fill and the knob.
AudioBar* volumeBar(engine::SceneObject* row, AudioBar::SliderType type, const char* iconName, float iconX,
                    engine::Vec2 barPos, engine::Vec2 barSize);

}  // namespace volley::ui
