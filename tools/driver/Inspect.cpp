/*
 * Answers where a scene object is on the screen, what it says and how opaque it is, by trying
 * component types in a fixed order and taking the first that fits. makeSceneInspector bundles
 * these answers with two closures that read the sounds played and save a picture. The closures
 * hold the engine by reference, so it must outlive the inspector.
 */
#include "tools/driver/Inspect.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley {

using engine::Rect;
using engine::SceneObject;

// UI objects are tried first, then sprites through the main camera; on false, out is left
// untouched.
bool inspectScreenRect(SceneObject& o, Rect& out) {
    const engine::AppState& app = o.engine().app();
    Rect r;
    if (engine::uiScreenRect(o, r)) {
        out = engine::screenToPicture(app, r);
        return true;
    }
    auto* sprite = o.getComponent<engine::SpriteRenderer>();
    engine::Camera* cam = engine::Camera::main();
    if (!sprite || !cam) return false;
    Rect b = sprite->worldBounds();
    engine::Vec2 a = cam->worldToScreenPoint({b.x, b.y, 0});
    engine::Vec2 c = cam->worldToScreenPoint({b.x + b.w, b.y + b.h, 0});
    // The corners are sorted again after projection, so width and height never come out negative.
    float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
    float y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    out = engine::screenToPicture(app, {x0, y0, x1 - x0, y1 - y0});
    return true;
}

// nullopt means no text component, which differs from a component holding an empty string.
std::optional<std::string> inspectText(SceneObject& o) {
    if (auto* t = o.getComponent<engine::Text>()) return t->text();
    if (auto* f = o.getComponent<engine::InputField>()) return f->text();
    if (auto* m = o.getComponent<engine::TextMesh>()) return m->text();
    return std::nullopt;
}

float inspectAlpha(SceneObject& o) {
    if (auto* g = o.getComponent<engine::Graphic>()) return g->effectiveAlpha();
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) return s->color().a;
    if (auto* m = o.getComponent<engine::TextMesh>()) return m->color().a;
    return engine::CanvasGroup::alphaAt(o);
}

SceneInspector makeSceneInspector(engine::Engine& eng) {
    SceneInspector in;
    in.screenRect = inspectScreenRect;
    in.text = inspectText;
    in.alpha = inspectAlpha;
    in.drainSounds = [&eng]() {
        std::vector<std::string> names;
        auto* audio = eng.subsystem<engine::AudioSystem>();
        auto* mixer = audio ? audio->mixerAs<engine::HeadlessMixer>() : nullptr;
        if (!mixer) return names;
        for (const auto& p : mixer->plays()) names.emplace_back(p.clip);
        // Each call hands over the plays since the last one; the names are copied out before the
        // list is cleared.
        mixer->clearPlays();
        return names;
    };
    in.shot = [&eng](const std::string& path) {
        auto* rs = eng.subsystem<engine::RenderSystem>();
        engine::Picture picture;
        if (!rs) return false;
        // Draws once more, so the capture follows changes made since the last frame.
        rs->drawFrame();
        return rs->renderer().capture(picture) && picture.savePng(path);
    };
    return in;
}

}  // namespace volley
