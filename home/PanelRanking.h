#pragma once
// The ranking: up to 100 players read from the shipped ranking file (or fetched, when
// the streaming folder is an address, or from the ranking server when one is set up),
// the player's own row pinned below them, and a spinning indicator until the list is
// in. A server that fails gives way to the shipped file; a file that cannot be had or
// read shows "Ranking unavailable" in place of the list. A tapped row plays its
// player's best game, when there is one to watch.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "home/PanelBase.h"
#include "home/RankingData.h"
#include "platform/core/Co.h"
#include "platform/core/Math.h"
#include "platform/io/Result.h"
#include "platform/render/Sprite.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Text;
class Transform;
class WebRequest;
struct Prefab;
}  // namespace engine

namespace volley {

class RankingList;

class PanelRanking : public PanelBase {
public:
    static constexpr const char* kFileName = "SampleRankingData.json";
    static constexpr const char* kDefaultFlag = "flag_default";
    static constexpr int kRows = 100;
    static constexpr int kMyRank = 999;
    static constexpr const char* kUnavailable = "Ranking unavailable";

    RankingList* myRankingList = nullptr;
    engine::Transform* content = nullptr;
    const engine::Prefab* pRankingList = nullptr;
    std::vector<RankingList*> rankingLists;
    std::vector<RankingData> rankingDatas;
    engine::CanvasGroup* canvasGroupLoading = nullptr;
    engine::Transform* loading = nullptr;
    std::vector<engine::SpriteRef> flagSprites;
    bool isRankingDataLoad = false;
    std::string streamingPath;
    // Shown where the list would be when the last load failed.
    engine::Text* textUnavailable = nullptr;
    bool isRankingDataError = false;
    // Rows alternate between these shades.
    std::vector<engine::Color> rowShades;
    // A fetch that has not answered in this long (real time) counts as failed.
    float loadTimeout = 10;

    // Once, at the home's start: the panel hidden and the empty rows made.
    void UIReset() override;
    void ShowRanking();
    void GetData();
    void Loading(bool value);
    engine::SpriteRef GetLangFlag(const std::string& code) const;
    // Watches the row's best game: the player's own from the store, another's fetched
    // from the ranking server; "This game cannot be watched." when there is none.
    void Watch(const RankingList& row);

    void awake() override;
    void onDisable() override;

private:
    engine::Co ShowRankingCo();
    engine::Co GetDataCo();
    // Fetches into fetched_, giving up after loadTimeout; `path` lives in the caller's frame.
    engine::Co FetchCo(const std::string& path, long timeoutSeconds);
    // The player's rank on the server, into myRank_ when it answers.
    void FetchStanding(const std::string& address);
    void Loaded(engine::Result<std::vector<RankingData>> result);
    void Fill();
    bool isLoading_ = false;
    std::shared_ptr<engine::WebRequest> request_;
    std::shared_ptr<engine::WebRequest> standing_;
    std::optional<engine::Result<std::vector<RankingData>>> fetched_;
    int myRank_ = kMyRank;
};

}  // namespace volley
