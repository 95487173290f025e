#pragma once
// Art of the app frame drawn by code: the studio logo, the title art and the common
// UI's pieces (panels, coin and gem icons, the spinner). Needs a renderer; without
// one nothing is drawn and images fall back to plain colour.
namespace engine {
class Engine;
struct Color;
}

namespace volley {

void registerAppArt(engine::Engine& engine);

// The dark palette shared by the frame's screens.
namespace palette {
engine::Color background();
engine::Color backgroundTop();
engine::Color panel();
engine::Color text();
engine::Color textDim();
engine::Color accent();
engine::Color coin();
engine::Color gem();
// Button tints: go on, choose, and a light grey for quiet controls.
engine::Color green();
engine::Color blue();
engine::Color light();
// Cards on the dark sheets, the wells inside them, and dark text on the accent.
engine::Color card();
engine::Color cardDeep();
engine::Color ink();
}  // namespace palette

}  // namespace volley
