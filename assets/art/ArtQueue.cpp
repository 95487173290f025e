#include "assets/art/ArtQueue.h"

#include <deque>

#include "platform/art/ArtCanvas.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"

namespace volley {

namespace {

// The splash's logo fades in over its first frames; the drawing starts after that.
constexpr int64_t kFirstFrame = 30;

class ArtQueue : public engine::Subsystem {
public:
    explicit ArtQueue(engine::Engine& e) : engine_(e) {}
    ~ArtQueue() override {
        // The waiting sets draw with this engine's renderer: none may run after it.
        engine::SpriteLibrary::shared().setMissHandler(nullptr);
    }

    void add(ArtSet draw) {
        sets_.push_back(draw);
        engine::SpriteLibrary::shared().setMissHandler([this] { drawAll(); });
    }

    void drawAll() {
        engine::SpriteLibrary::shared().setMissHandler(nullptr);
        while (!sets_.empty()) drawNext();
    }

    void onLateUpdate() override {
        if (sets_.empty() || engine_.timeState().frameCount < kFirstFrame) return;
        drawNext();
        if (sets_.empty()) engine::SpriteLibrary::shared().setMissHandler(nullptr);
    }

private:
    void drawNext() {
        ArtSet draw = sets_.front();
        sets_.pop_front();
        draw(engine_);
#ifndef VOLLEY_NO_CAIRO
        // The last set drawn: Cairo's fonts and glyphs are kept for nothing from here on.
        if (sets_.empty()) engine::ArtCanvas::releaseCaches();
#endif
    }

    engine::Engine& engine_;
    std::deque<ArtSet> sets_;
};

ArtQueue& queueOf(engine::Engine& e) {
    if (auto* q = e.subsystem<ArtQueue>()) return *q;
    return e.addSubsystem<ArtQueue>(e);
}

}  // namespace

void deferArt(engine::Engine& engine, ArtSet draw) { queueOf(engine).add(draw); }

void drawPendingArt(engine::Engine& engine) {
    if (auto* q = engine.subsystem<ArtQueue>()) q->drawAll();
}

}  // namespace volley
