#pragma once
// The bot's errands at the home between games, done by taps and drags only.
namespace engine {
class Engine;
}

namespace volley::bot {

// The home group is on screen and takes taps.
bool homeShown(engine::Engine& e);
// In the skin panel: buys the cheapest skin the balances allow (coin skins first,
// gems are scarcer) through the purchase popup and plays with it; then in the shop,
// the largest coin pack the gems pay for. Ends back on the home group; false when a
// step could not be taken.
bool shopAtHome(engine::Engine& e);

}  // namespace volley::bot
