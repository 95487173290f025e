#pragma once
// The home's popups, made from resources when they appear: "Popup/Popup_Exit",
// "Popup/Popup_InputName" and the nickname panel "Popup/Panel_NickName"; and the
// nickname field they share.
#include "platform/core/Math.h"

namespace engine {
class Engine;
class InputField;
class SceneObject;
}  // namespace engine

namespace volley {

void registerHomePrefabs(engine::Engine& engine);

namespace homeui {

// Above the home scene, below the common UI (toasts stay on top).
inline constexpr int kPopupOrder = 50;

// The nickname box: a text and a placeholder inside a rounded field.
engine::InputField* nameField(engine::SceneObject* parent, engine::Vec2 pos);

}  // namespace homeui

}  // namespace volley
