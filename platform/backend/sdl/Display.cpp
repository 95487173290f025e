#include "platform/backend/sdl/Display.h"

#include <SDL.h>

namespace engine {

bool isUnseenVideoDriver(const std::string& driver, const std::string& asked) {
    if (driver != "offscreen" && driver != "dummy") return false;
    return asked != driver;
}

bool displayAvailable(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char* picked = SDL_GetCurrentVideoDriver();
    const std::string driver = picked ? picked : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Left started for the window, whose own start then only counts one more user:
    // starting the video twice cost the first frame 20 ms.
    if (!isUnseenVideoDriver(driver, asked ? asked : "")) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "no display (SDL found only its " + driver + " video driver)";
    return false;
}

}  // namespace engine
