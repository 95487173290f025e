#pragma once
// The simulated rewarded video on screen: a dark full-screen card with the countdown
// and a close button, drawn over everything. While it shows it takes every pointer
// event, so nothing under it can be pressed.
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdOverlay.h"

namespace engine {

class SimulatedAds;

class AdScreen : public Subsystem, public ScreenLayer, public AdOverlay {
public:
    static constexpr int kSortingOrder = 1 << 20;  // above every canvas

    explicit AdScreen(SimulatedAds& ads);
    ~AdScreen() override;
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    void open(const AdView& view) override;
    void update(const AdView& view) override;
    void close() override;

    // Must run before the UI's input routing: it swallows the pointer while open.
    void onInput() override;
    int screenSortingOrder() const override { return kSortingOrder; }
    void drawScreen(Renderer& renderer) override;
    bool isOpen() const { return open_; }

private:
    void attach();
    SimulatedAds& ads_;
    bool open_ = false;
    bool attached_ = false;
    AdView view_;
    std::string label_;
};

}  // namespace engine
