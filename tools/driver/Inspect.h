#pragma once
// How the scripted driver and dumps see scene objects: their place on the screen in
// picture pixels (origin top left), their text and their alpha.
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "tools/driver/ScriptDriver.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace volley {

bool inspectScreenRect(engine::SceneObject& object, engine::Rect& out);
std::optional<std::string> inspectText(engine::SceneObject& object);
float inspectAlpha(engine::SceneObject& object);

// Everything the driver needs, reading the engine's render and audio systems.
SceneInspector makeSceneInspector(engine::Engine& engine);

}  // namespace volley
