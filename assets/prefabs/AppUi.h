#pragma once
// Small builders for the app frame's UI trees (common UI, splash, title, home).
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace volley::ui {

engine::RectTransform& rect(engine::SceneObject& o);
// Anchored at one point of the parent (0..1), pivot, position and size in UI units.
engine::SceneObject* node(engine::SceneObject* parent, std::string name, engine::Vec2 anchor, engine::Vec2 pivot,
                          engine::Vec2 pos, engine::Vec2 size);
engine::SceneObject* fill(engine::SceneObject* parent, std::string name);
// Sprite by name ("" or a missing sprite: a plain colour rectangle).
engine::Image* image(engine::SceneObject& o, std::string_view sprite, engine::Color color, bool sliced = false);
engine::Text* text(engine::SceneObject& o, std::string_view value, float size, engine::Color color, bool bold = true);
// For a name or a number that can grow: one line, shrunk to stay inside its box,
// down to `smallest` of its size.
engine::Text* fitLine(engine::Text* t, float smallest = 0.35f);

}  // namespace volley::ui
