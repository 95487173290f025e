#include "platform/backend/sdl/MessageWindow.h"

#include <SDL.h>

namespace engine {

bool showMessageWindow(const std::string& title, const std::string& text) {
    // SDL draws this itself on X11 and Wayland, so no toolkit or window manager is needed.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
