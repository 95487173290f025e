/*
 * Draws the simulated video's card and turns presses and the back key into close requests. The ads
 * object drives it through the overlay pointer set in the constructor: open and update store a
 * snapshot that drawScreen paints later. Input goes the other way, and an accepted request comes
 * back as a call to close() here. The ads object must outlive this one, since the destructor
 * clears that pointer.
 */
#include "platform/services/AdScreen.h"

#include "platform/core/Application.h"
#include "platform/services/SimulatedAds.h"

namespace engine {
namespace {
Quad rectQuad(float x, float y, float w, float h, Color c) {
    Quad q;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.color = c;
    return q;
}
void drawTextCentered(Renderer& r, std::string_view text, int size, Vec2 centre, Color color) {
    TextImage img = r.text(text, size, true);
    if (!img.texture) return;
    Quad q = rectQuad(centre.x - img.width / 2.0f, centre.y - img.height / 2.0f, static_cast<float>(img.width),
                      static_cast<float>(img.height), color);
    q.texture = img.texture;
    q.source = {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)};
    r.drawQuad(q);
}
}  // namespace

AdScreen::AdScreen(SimulatedAds& ads) : ads_(ads) { ads_.setOverlay(this); }

AdScreen::~AdScreen() {
    ads_.setOverlay(nullptr);
    if (attached_)
        if (RenderSystem* rs = RenderSystem::current()) rs->removeScreenLayer(this);
}

// Registers once and stays registered; close() only lowers open_. Without a render system
// attached_ stays false, so the next open tries again.
void AdScreen::attach() {
    if (attached_) return;
    if (RenderSystem* rs = RenderSystem::current()) {
        rs->addScreenLayer(this);
        attached_ = true;
    }
}

void AdScreen::open(const AdView& view) {
    attach();
    open_ = true;
    update(view);
}

void AdScreen::update(const AdView& view) {
    view_ = view;
    // The view's label does not own its text, so drawing uses this copy.
    label_ = std::string(view.label);
}

void AdScreen::close() { open_ = false; }

void AdScreen::onInput() {
    if (!open_) return;
    Engine& e = Engine::current();
    // The drain covers events of every kind, though only a press can close the video.
    e.pointer().drain([this](const PointerEvent& ev) {
        if (ev.kind == PointerEvent::Kind::Down) ads_.tapClose(ev.position);
    });
    // The back key closes the video, as on a phone.
    if (Input::backKeyDown()) {
        Input::useBackKey();
        // Does nothing if a tap has just closed the video, as the state is then Idle.
        ads_.close();
    }
}

void AdScreen::drawScreen(Renderer& r) {
    if (!open_) return;
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    // Text sizes are set for a width of 1080; at 540 the 64 becomes 32.
    const float unit = w / 1080.0f;
    r.drawQuad(rectQuad(0, 0, w, h, Color::rgb(0x0b0f1e, 0.96f)));
    drawTextCentered(r, "Rewarded video", static_cast<int>(64 * unit), {w / 2, h * 0.40f}, Color::rgb(0x8fa3c8));
    drawTextCentered(r, label_, static_cast<int>(96 * unit), {w / 2, h * 0.48f}, Color::white());
    // The close button, in renderer pixels (y down).
    Rect b = view_.closeButton;
    // With h 1920, a button at y 1800 and 80 high gets top 40.
    float top = h - (b.y + b.h);
    bool earned = view_.state == AdState::Closable;
    r.drawQuad(rectQuad(b.x, top, b.w, b.h, earned ? Color::rgb(0x3ccf7a) : Color::rgb(0x46506a)));
    drawTextCentered(r, "X", static_cast<int>(b.h * 0.6f), {b.x + b.w / 2, top + b.h / 2}, Color::white());
}

}  // namespace engine
