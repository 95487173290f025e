#pragma once
// A player with no finger: "keys-game keyboard|pad" plays a whole game from the home to
// the result and back to the home by keys alone (SDL key and text events) or by a
// virtual game controller alone (SDL's virtual joystick, plugged out and in again
// mid-game), through the window loop's own event queue. It reads the screen only to
// choose (the focus ring's place, which buttons are on top, whether the aim is open).
namespace engine {
class Engine;
}

namespace volley {

class ScriptDriver;

void registerKeyCommands(ScriptDriver& driver, engine::Engine& engine);

}  // namespace volley
