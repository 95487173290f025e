#pragma once
// The ranking panel of the home: the list of the ranked players (rows from the
// "Home/RankingList" template), the player's own row pinned under it, the loading
// indicator and the line shown when the list cannot be had.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace volley {

class PanelRanking;

PanelRanking* buildPanelRanking(engine::SceneObject* canvas);
// The row template.
void registerRankingPrefabs(engine::Engine& engine);

}  // namespace volley
