#pragma once
// Art of the play scene drawn by code: block levels (cool to hot), the pickup, ball
// skins, the guide line's dots, the board, combo pictures and the HUD's pieces; and
// the ball-hit clip. Needs a renderer for the sprites.
#include <string>

#include "platform/core/Math.h"

namespace engine {
class ArtCanvas;
class Engine;
}

namespace volley {

namespace playart {
constexpr int kBlockLevels = 30;
constexpr int kBallSkins = 8;
constexpr int kComboLevels = 10;
constexpr float kPixelsPerUnit = 150;
constexpr const char* kHitClip = "play_ball_hit";

std::string blockName(int level);  // "play_block_07"
std::string ballName(int skin);    // "play_ball_3"
std::string comboName(int level);  // 1..10: "play_combo_4"
// The block colour of a level, cool to hot.
engine::Color blockColor(int level);
// The colour-blind safe blocks: six bands of five levels each, light to dark and warm
// and cool in turn, so neighbouring bands stay apart under every kind of colour
// blindness; each band's number takes the ink that reads on it.
constexpr int kSafeBands = 6;
int safeBand(int level);
engine::Color safeBandColor(int band);
engine::Color safeBandInk(int band);
std::string safeBlockName(int band);  // "play_block_safe_3"
// What a palette's blocks show, level by level: its sprite names and number inks
// (palette: GameData's; the classic numbers are white).
std::string paletteBlockName(int palette, int level);
engine::Color paletteInk(int palette, int level);
// A ball of this skin, of radius `r` about `centre`: the play sprite and the skin list's
// larger picture are the same drawing.
void drawBall(engine::ArtCanvas& canvas, engine::Vec2 centre, float r, int skin);
}  // namespace playart

void registerPlayArt(engine::Engine& engine);
// The sound of a ball hitting a block.
void registerPlayHitSound(engine::Engine& engine);

}  // namespace volley
