#pragma once
// The resource "CommonUI" (the overlay the scene manager keeps across scenes) and the
// two flying icons of its coin and gem flights.
namespace engine {
class Engine;
}

namespace volley {

void registerCommonUI(engine::Engine& engine);

}  // namespace volley
