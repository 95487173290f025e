/*
 * Loads a ranked list of players, from a server when one is set and otherwise from the shipped
 * file, and shows it in a pool of reused rows. ShowRanking starts one coroutine that starts a
 * second, GetDataCo, and then polls flags until Loaded has set them. Fetched text passes through
 * fetched_ to Loaded, then through rankingDatas to Fill, which writes the rows. UIReset must have
 * built the pool before Fill can show anyone but the player. Disabling the panel aborts what is in
 * flight.
 */
#include "home/PanelRanking.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/LoadingAnim.h"
#include "app/RankingClient.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "home/RankingList.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/io/TextFile.h"
#include "platform/io/WebRequest.h"
#include "platform/io/WebRequests.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play_ui/Watching.h"

namespace volley {

using RankingResult = engine::Result<std::vector<RankingData>>;

void PanelRanking::awake() { streamingPath = engine::Application::streamingAssetsPath(); }

void PanelRanking::onDisable() {
    // Closed while a fetch runs: its sequence has stopped, so nobody waits for it.
    if (request_) request_->abort();
    // FetchCo holds its own reference to the request, so dropping this one only ends the panel's
    // means of aborting it.
    request_.reset();
    if (standing_) standing_->abort();
    standing_.reset();
    // The stopped sequence never reaches Loaded, which would otherwise clear this flag.
    isLoading_ = false;
}

void PanelRanking::UIReset() {
    PanelBase::UIReset();
    if (content) content->object().setActive(false);
    // The rows are made once: a filled pool ends the call here, and so does a missing container or
    // prefab.
    if (!content || !pRankingList || !rankingLists.empty()) return;
    engine::Engine& e = object().engine();
    rankingLists.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        engine::SceneObject* copy = e.instantiate(*pRankingList, {}, 0, &content->object());
        auto* row = copy ? copy->getComponent<RankingList>() : nullptr;
        // A copy without the row component is left out, so the pool can hold fewer than kRows.
        // Fill therefore goes by the pool's real size.
        if (!row) continue;
        copy->setName("rankingRow" + std::to_string(i));
        row->panel = this;
        if (row->background && !rowShades.empty())
            row->background->setColor(rowShades[static_cast<size_t>(i) % rowShades.size()]);
        copy->setActive(false);
        rankingLists.push_back(row);
    }
}

void PanelRanking::ShowRanking() {
    Loading(true);
    // Hides the rows of an earlier load until Fill has rewritten them.
    if (content) content->object().setActive(false);
    startCo(ShowRankingCo());
}

// The wait ends on success and on failure alike, since Loaded sets isRankingDataLoad for both.
// Once a list has loaded without error, a later opening does not wait for its refresh: Fill uses
// whatever rankingDatas holds at that moment.
engine::Co PanelRanking::ShowRankingCo() {
    GetData();
    // A list that failed last time waits for this load, which may mend it.
    while (!isRankingDataLoad || (isRankingDataError && isLoading_)) co_await engine::nextFrame();
    Fill();
    co_await engine::nextFrame();
    // After a failure the rows stay hidden, and the text that Fill switched on stands in their
    // place.
    if (content && !isRankingDataError) content->object().setActive(true);
    Loading(false);
}

void PanelRanking::GetData() { startCo(GetDataCo()); }

engine::Co PanelRanking::GetDataCo() {
    isLoading_ = true;
    // Forgets the rank of an earlier load, so that it cannot pass for an answer when the server is
    // silent this time.
    myRank_ = kMyRank;
    const RankingClient* client = RankingClient::current(object().engine());
    const std::string server = client ? client->server() : std::string();
    // The rank request goes out before the list is awaited, so the two run side by side.
    if (!server.empty()) {
        // The server's list and the player's rank there; the shipped list when it fails.
        FetchStanding(client->StandingAddress());
        // Named, not temporaries: GCC 12 destroys temporaries in a co_await twice.
        const std::string address = server + "/" + kFileName;
        co_await FetchCo(address, RankingClient::kTimeoutSeconds);
        // The list has come or failed by now, but the rank may still be on its way. The callback
        // in FetchStanding clears standing_, which ends this wait early; the deadline counts from
        // here, not from the sending.
        const double deadline = engine::Time::unscaledTimeAsDouble() + RankingClient::kTimeoutSeconds;
        while (standing_ && engine::Time::unscaledTimeAsDouble() < deadline) co_await engine::nextFrame();
        // Two tests: that a result is there at all, and that it is a success rather than an error.
        if (fetched_ && *fetched_) {
            Loaded(std::move(*fetched_));
            co_return;
        }
        engine::Log::info("Ranking server unavailable, the shipped ranking shows: " +
                          (fetched_ ? fetched_->error() : std::string("no answer")));
    }
    const std::string path = streamingPath + "/" + kFileName;
    // A path with "://" in it is an address and needs a web request; anything else is read
    // directly as a file, without waiting a frame.
    if (path.find("://") == std::string::npos) {
        // The same bound as the file fetched by address.
        engine::Result<std::string> text = engine::readTextFile(path, engine::WebRequests::kMaxBodyBytes);
        Loaded(text ? ParseRanking(text.value(), kRows) : RankingResult::failure(text.error()));
        co_return;
    }
    const long timeout = engine::WebRequest::Options{}.timeoutSeconds;
    co_await FetchCo(path, timeout);
    Loaded(fetched_ ? std::move(*fetched_) : RankingResult::failure(path + ": no answer"));
}

// Leaves either parsed rows or an error in fetched_ before it returns to the awaiting caller. A
// request still running from an earlier call is aborted first.
engine::Co PanelRanking::FetchCo(const std::string& path, long timeoutSeconds) {
    fetched_.reset();
    if (request_) request_->abort();
    engine::WebRequest::Options o;
    o.timeoutSeconds = timeoutSeconds;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::send(path, o);
    request_ = request;
    // A second limit beside the request's own timeout; whichever runs out first ends the wait.
    // Unscaled time keeps a paused or slowed game from stretching it.
    const double deadline = engine::Time::unscaledTimeAsDouble() + loadTimeout;
    while (!request->isDone() && engine::Time::unscaledTimeAsDouble() < deadline) co_await engine::nextFrame();
    request_.reset();
    if (!request->isDone()) {
        request->abort();
        fetched_ =
            RankingResult::failure(path + ": no answer in " + std::to_string(static_cast<int>(loadTimeout)) + " s");
    } else if (!request->succeeded()) {
        fetched_ = RankingResult::failure(path + ": " + request->error());
    } else {
        fetched_ = ParseRanking(request->text(), kRows);
    }
}

// With an empty address standing_ stays null, so GetDataCo does not wait for a rank.
void PanelRanking::FetchStanding(const std::string& address) {
    if (standing_) standing_->abort();
    standing_.reset();
    if (address.empty()) return;
    engine::WebRequest::Options o;
    o.timeoutSeconds = RankingClient::kTimeoutSeconds;
    standing_ = engine::WebRequest::send(address, o, [this](engine::WebRequest& r) {
        // Cleared before the outcome is looked at, because a failed answer must end GetDataCo's
        // wait too.
        standing_.reset();
        if (!r.succeeded()) return;  // not ranked yet, or not reachable: the row keeps 999
        if (const std::optional<int> rank = RankingClient::ParseRank(r.text()); rank && *rank > 0) myRank_ = *rank;
    });
}

// Both outcomes of a load end here. A failure also empties the old list, and isRankingDataLoad is
// set either way, since it means that a load has finished, not that it went well.
void PanelRanking::Loaded(RankingResult result) {
    if (result) {
        rankingDatas = std::move(result).value();
        isRankingDataError = false;
    } else {
        engine::Log::warning("Ranking unavailable: " + result.error());
        rankingDatas.clear();
        isRankingDataError = true;
    }
    isLoading_ = false;
    isRankingDataLoad = true;
}

void PanelRanking::Fill() {
    if (myRankingList) {
        // The server's word on the player's rank, else where the list puts their best.
        const int best = GameData::BestScore();
        // kMyRank doubles as the mark for "no answer". A server rank of 42 is shown as 42; while
        // myRank_ is still 999, PlaceInRanking works from the loaded list and the best score.
        const int rank = myRank_ != kMyRank ? myRank_ : PlaceInRanking(rankingDatas, best, kMyRank);
        myRankingList->SetList(rank, GetLangFlag(GameData::CountryCode()), GameData::NickName(), best,
                               GameData::BestTurn());
    }
    // With 60 entries and 100 rows, rows 0 to 59 are filled and rows 60 to 99 are hidden below.
    const size_t shown = std::min(rankingDatas.size(), rankingLists.size());
    for (size_t i = 0; i < shown; ++i) {
        const RankingData& d = rankingDatas[i];
        rankingLists[i]->SetList(d.rank, GetLangFlag(d.countryName), d.userName, d.score, d.turn, d.verified);
        rankingLists[i]->replay = d.replay;
    }
    // A later load with fewer entries leaves no stale rows behind.
    for (size_t i = shown; i < rankingLists.size(); ++i) rankingLists[i]->object().setActive(false);
    if (textUnavailable) textUnavailable->object().setActive(isRankingDataError);
}

void PanelRanking::Loading(bool value) {
    if (value)
        LoadingAnim::Show(canvasGroupLoading, loading);
    else
        LoadingAnim::Hide(canvasGroupLoading, loading);
}

// The player's own row is told apart by its address, not by its contents, and plays from the local
// store without asking the server.
void PanelRanking::Watch(const RankingList& row) {
    playEffect(SoundList::sound_common_btn_in);
    if (&row == myRankingList) {
        if (Watching* w = Watching::of()) w->Start(GameData::ReplayBest(), Data::scene_home);
        return;
    }
    RankingClient* client = RankingClient::current(object().engine());
    if (!client || row.replay.empty()) return Watching::TellCannotWatch();
    // The callback captures nothing of the panel or the row, so it can run after both are gone.
    client->FetchReplay(row.replay, [](std::optional<std::string> text) {
        Watching* w = Watching::of();
        // Still where it was asked for: a fetch that answers after the home has gone
        // starts nothing.
        if (!w || !engine::Engine::exists() ||
            engine::Engine::current().scenes().activeSceneName() != Data::scene_home)
            return;
        if (!text) return Watching::TellCannotWatch();
        w->Start(*text, Data::scene_home);
    });
}

// Compares the lowercased code with the sprite names, so "KR" finds a sprite named "kr". Null
// entries are skipped, and an unknown code gives null.
engine::SpriteRef PanelRanking::GetLangFlag(const std::string& code) const {
    std::string lower = code;
    // Taking the character as unsigned matters: std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const engine::SpriteRef& s : flagSprites)
        if (s && s->name == lower) return s;
    return nullptr;
}

}  // namespace volley
