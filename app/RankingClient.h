#pragma once
// The game's side of the online ranking. With a ranking server configured it registers
// the player once (id and secret in the player store), keeps the server's name and
// country in step with NickName and CountryCode, and sends a best the server has not
// acknowledged yet with its replay, which the server plays back. Everything runs in
// the background, one request at a time; a request that fails is tried again at the
// next Sync (the next home visit or new best), so a best made offline goes out at the
// next start.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class Engine;
class WebRequest;
}  // namespace engine

namespace volley {

class RankingClient : public engine::Component {
public:
    static constexpr long kTimeoutSeconds = 5;
    // After a 429 (one submission a second) the client waits this long and tries again.
    static constexpr float kRetryAfterSeconds = 1.5f;
    static constexpr int kRetries = 3;

    // The running game's client, if a server was ever configured in this run.
    static RankingClient* current(engine::Engine& e);
    // The rank in the service's answer {"rank": n}; none when the answer has no number.
    static std::optional<int> ParseRank(const std::string& answer);
    // The server for this run (an empty address: none), then a Sync. The client is made,
    // kept across scenes, only once an address is given.
    static void Use(engine::Engine& e, const std::string& address);

    const std::string& server() const { return server_; }
    // The replay text of a game the service keeps under its public id (a ranking row's
    // "replay"); none when it answers otherwise, cannot be reached, or the id could not
    // be one. A newer fetch ends the one before unanswered.
    using ReplayAnswer = std::function<void(std::optional<std::string> replayText)>;
    void FetchReplay(const std::string& id, ReplayAnswer answer);
    // What an answer of GET /v1/replays/{id} carries: {"replay": "<text>"}.
    static std::optional<std::string> ParseReplay(const std::string& answer);
    // Where this player's standing is read, once registered with the server; else empty.
    std::string StandingAddress() const;
    void Sync();

    void onDestroy() override;

private:
    enum class Answer { Done, Failed, Refused, Unknown };
    void Step();
    void Register();
    void SendProfile(const std::string& profile);
    void SendBest(int score, int turn);
    void Start(const std::string& method, const std::string& path, const std::string& body, bool withSecret,
               void (RankingClient::*handler)(engine::WebRequest&));
    void OnRegistered(engine::WebRequest& r);
    void OnProfileSent(engine::WebRequest& r);
    void OnBestSent(engine::WebRequest& r);
    // Sorts an answer out; a refusal is logged, the rest of the work waits for a later Sync.
    Answer Judge(engine::WebRequest& r);
    bool IsRegistered() const;
    engine::Co RetryCo();

    std::string server_;
    std::shared_ptr<engine::WebRequest> request_;
    std::shared_ptr<engine::WebRequest> replayRequest_;  // beside the sync's: a watch waits for no registration
    std::string sending_;  // the profile in flight
    int sendingScore_ = 0;
    bool registeredAgain_ = false;
    int retries_ = 0;  // 429s waited out since the last success
};

}  // namespace volley
