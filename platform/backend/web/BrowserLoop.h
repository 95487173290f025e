#pragma once
// Runs the engine in a browser page: an SDL window on the page's canvas (SDL's
// Emscripten back end, WebGL), frames on the browser's animation frames, and SdlInput
// for the pointer (mouse, or one finger), the back key (Escape) and typing. The
// canvas covers the page, in its device pixels; the portrait frame fits inside it as
// in a window of that shape.
#include <string>

#include "platform/backend/sdl/SdlWindowLoop.h"

namespace engine {

// Returns -1 when no canvas could be opened (the reason is logged). Otherwise it
// does not return: the rest of the start-up (the renderer, options.startUp, onReady)
// and the frames run from the browser until the page closes (a quit hands the page
// back to the browser), so whatever the caller set up must outlive the call. A renderer
// that will not start is logged and told to the page (`Module.onNoCanvas`).
long runInBrowser(Engine& engine, const WindowOptions& options);

// The address of the folder the page was loaded from, ending in '/'.
std::string pageFolder();

}  // namespace engine
