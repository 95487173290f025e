#pragma once
// The autoplay bot and the play scene's script commands. The bot plays only through
// what a player has: press, drag and release on the play area, and taps on buttons
// by name. It reads the scene to decide, never calls game code to act.
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Engine;
}

namespace volley {

class ScriptDriver;

struct AutoplayResult {
    int game = 0;
    int turn = 0;
    int score = 0;
    int balls = 0;
    int bricks = 0;
    int lucky = 0;
    int allClear = 0;
    int continues = 0;  // gems paid to go on
    // What the errands at the home before this game changed the balances by.
    int homeCoins = 0;
    int homeGems = 0;
    // The stored balances and level once the result screen has paid.
    int coins = 0;
    int gems = 0;
    int level = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
};

// The line printed for one game.
std::string autoplayLine(const AutoplayResult& r);

// Plays `games` games from the splash, printing a line each: through the title to
// the home (a first run enters a nickname), the play button (a new game when the
// start panel offers a resume), play to game over, then the result screen. Frames
// are fixed 1/60 s, so a seed replays the same games. At a game over the bot pays a
// gem to continue while it has one when `continueWithGems`, else it takes no thanks
// and waits for the result screen to finish paying. After odd games it taps the
// result's new-game button, after even ones it goes home and plays from there; after
// every third game it goes home, buys the cheapest skin it can afford and plays with
// it, and buys a coin pack when it has the gems. It stops on the last result screen.
// A long volley's fast-forward button is tapped up to 3x whenever it shows.
struct AutoplayOptions {
    bool continueWithGems = false;
    // Recall every volley after a moment, for short games: long runs that are about
    // the player's data, not the play.
    bool quick = false;
    // Above 0: every frame of a volley is this long (hitches, to check the flight at
    // long frames).
    float volleyFrame = 0;
    // Fire the rocket whenever it is ready, before the turn's shot, at the column the
    // turn's number picks.
    bool rockets = false;
};
int runAutoplay(engine::Engine& engine, int games, std::ostream& out, const AutoplayOptions& options = {});

// The bot's choice for the board as it stands: degrees from straight up, positive
// to the left. Empty when the play scene is not there.
std::optional<float> chooseAim(engine::Engine& engine);

// Picture pixels (origin top left) of a point `degrees` from the launcher, 3 units
// out: what the bot and scripts aim at (beyond the screen for a flat aim by a wall).
std::optional<engine::Vec2> aimPicturePoint(engine::Engine& engine, float degrees);
// Where a finger can press to aim that way: as far out along the aim as the frame
// holds, so a press there is taken as a player's is.
std::optional<engine::Vec2> aimPressPoint(engine::Engine& engine, float degrees);

// The scene is active and no scene load is under way.
bool settledIn(engine::Engine& engine, const char* scene);
// The result screen is settled, has counted up and paid, and its new-game button has
// popped in.
bool resultDone(engine::Engine& engine);

// Adds "until-ready [TIMEOUT]", "aim DEGREES" and "keys-game keyboard|pad" to a script driver.
void registerPlayCommands(ScriptDriver& driver, engine::Engine& engine);

}  // namespace volley
