#pragma once
// Art of the ranking drawn by code: a flag for every country of the shipped ranking
// (sprites named by the lower-case code, plus "flag_default"), the gold, silver and
// bronze medals and the podium icon of the home's ranking button.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace volley {

void registerFlagArt(engine::Engine& engine);

namespace rankart {
// The codes that have a flag, lower case.
const std::vector<std::string>& flagCodes();
inline constexpr const char* kDefaultFlag = "flag_default";
// "ranking_medal_1".."ranking_medal_3": gold, silver, bronze.
std::string medal(int place);
inline constexpr const char* kIcon = "ranking_icon";
}  // namespace rankart

}  // namespace volley
