#pragma once
// The engine services every way of running needs: ads, UI input, physics, audio,
// web requests, the main-thread queue and login. Rendering and window input depend
// on the mode and are added by the caller.
#include <string>

namespace engine {
class Engine;
}

namespace volley {

struct ServiceOptions {
    bool window = false;   // real sound device and the on-screen ad card
    std::string ads;       // complete|skip|fail; empty: interactive in a window, complete otherwise
};

void addEngineServices(engine::Engine& engine, const ServiceOptions& options);

}  // namespace volley
