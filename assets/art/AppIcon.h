#pragma once
// The app's icon, drawn by code at any size: for the desktop's icon theme.
namespace engine {
class ArtCanvas;
}

namespace volley {

// A square of `px` pixels: a rounded tile with three blocks and a rising volley.
// `maskable`: for launchers that cut their own shape out of it, the backdrop fills the
// square and the picture keeps inside the middle circle of 80% of its width.
engine::ArtCanvas appIcon(int px, bool maskable = false);

}  // namespace volley
