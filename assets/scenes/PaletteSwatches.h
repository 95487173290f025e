#pragma once
// Where the settings sheet shows the block palette's swatches, for the sheet and for
// tools/palette, which measures them in a picture of the open sheet.
#include "platform/core/Math.h"

namespace volley::palettecheck {

constexpr int kSwatchCount = 6;  // one for each band of the safe palette
constexpr float kSwatchSize = 100;
constexpr int kSwatchNumbers[kSwatchCount] = {1, 5, 10, 20, 40, 80};
// The strip's middle in the sheet, and the open sheet's bottom edge and height in the
// canvas (CtrHome::posOpenY), in the canvas's 1080-wide units.
constexpr float kStripY = 20;
constexpr float kSheetOpenY = -180, kSheetHeight = 1600;

// Swatch b shows the first level of band b.
constexpr int swatchLevel(int b) { return b * 5; }
constexpr engine::Vec2 swatchOffset(int b) { return {(static_cast<float>(b) - (kSwatchCount - 1) / 2.0f) * 130, 0}; }
// Its middle in a picture of the frame `width` pixels wide and `height` high (origin
// top left).
constexpr engine::Vec2 swatchInPicture(int b, float width, float height) {
    const float s = width / 1080;
    return {(540 + swatchOffset(b).x) * s, height - (kSheetOpenY + kSheetHeight / 2 + kStripY) * s};
}

}  // namespace volley::palettecheck
