#pragma once
// The home's popups, made from resources when they appear: "Popup/Popup_Exit",
// "Popup/Popup_InputName" and the nickname panel "Popup/Panel_NickName"; and the
// small builders the home scene shares with them.
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Engine;
class Image;
class InputField;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class ButtonBase;

void registerHomePrefabs(engine::Engine& engine);

namespace homeui {

// Above the home scene, below the common UI (toasts stay on top).
inline constexpr int kPopupOrder = 50;

engine::SceneObject* centred(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos,
                             engine::Vec2 size);
engine::Image* deco(engine::SceneObject& o, const char* sprite, engine::Color c);
engine::Text* label(engine::SceneObject* parent, const std::string& name, const std::string& value, float size,
                    engine::Color c, engine::Vec2 pos, engine::Vec2 box);
ButtonBase* button(engine::SceneObject& o);
// A tinted pill with an optional icon left of its caption.
engine::SceneObject* pill(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color c, const char* caption, const char* icon = nullptr);
// A full-screen dark veil that also swallows taps meant for what is behind.
engine::SceneObject* dim(engine::SceneObject* parent, float alpha = 0.72f);
// The nickname box: a text and a placeholder inside a rounded field.
engine::InputField* nameField(engine::SceneObject* parent, engine::Vec2 pos);

}  // namespace homeui

}  // namespace volley
