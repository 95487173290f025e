#pragma once
// The app's icon, drawn by code at any size: for the desktop's icon theme.
namespace engine {
class ArtCanvas;
}

namespace volley {

// A square of `px` pixels: a rounded tile with three blocks and a rising volley.
engine::ArtCanvas appIcon(int px);

}  // namespace volley
