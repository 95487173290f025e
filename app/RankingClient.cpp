/*
 * Keeps an online ranking server in step with the player store, one small request after another.
 * Step compares the store with what the server last acknowledged and starts the first thing that
 * is due: registration, then the profile, then the best score. The handler of each answer has
 * Judge sort it, records the outcome in the store and calls Step again, until nothing differs or a
 * request fails. Replay fetches use a request of their own and touch none of this state.
 */
#include "app/RankingClient.h"

#include <algorithm>
#include <cctype>

#include "app/GameData.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/io/Json.h"
#include "platform/io/WebRequest.h"

namespace volley {
namespace {

// 128 bits as 32 lower-case hex digits, as the server gives ids and secrets.
bool isToken(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The server keeps two lower-case letters; "zz" stands for a country we do not know.
std::string country() {
    // The size is tested first, so the two letters can be indexed. An empty code, "KR" or "kor"
    // all give "zz"; "kr" stays.
    std::string c = GameData::CountryCode();
    const bool ok = c.size() == 2 && c[0] >= 'a' && c[0] <= 'z' && c[1] >= 'a' && c[1] <= 'z';
    return ok ? c : "zz";
}

void note(const std::string& line) { engine::Log::info("Ranking: " + line); }

}  // namespace

RankingClient* RankingClient::current(engine::Engine& e) { return e.findObjectOfType<RankingClient>(true); }

void RankingClient::Use(engine::Engine& e, const std::string& address) {
    RankingClient* client = current(e);
    if (!client && address.empty()) return;  // never configured: the game as it always was
    if (!client) {
        engine::SceneObject* o = e.createObject("RankingClient");
        e.dontDestroyOnLoad(o);
        client = o->addComponent<RankingClient>();
    }
    // Paths are appended with their own leading slash, and IsRegistered compares addresses
    // exactly. Without the trimming, the same server written with a final slash would look like a
    // new one and cause another registration.
    std::string server = address;
    while (!server.empty() && server.back() == '/') server.pop_back();
    // An answer from the old server must not arrive after the switch: OnRegistered would store its
    // id and secret under the new address. With the same address the running request goes on.
    if (server != client->server_ && client->request_) {
        client->request_->abort();
        client->request_.reset();
    }
    client->server_ = server;
    client->Sync();
}

// Both callbacks hold this object's pointer, so the requests must end before it goes.
void RankingClient::onDestroy() {
    if (request_) request_->abort();
    request_.reset();
    if (replayRequest_) replayRequest_->abort();
    replayRequest_.reset();
}

// The credentials count only for the address they were stored with. After a change of server this
// turns false, and Step registers with the new one.
bool RankingClient::IsRegistered() const {
    return !server_.empty() && GameData::RankServer() == server_ && isToken(GameData::RankId()) &&
           isToken(GameData::RankSecret());
}

std::string RankingClient::StandingAddress() const {
    return IsRegistered() ? server_ + "/v1/players/" + GameData::RankId() + "/rank" : std::string();
}

void RankingClient::Sync() {
    registeredAgain_ = false;
    // A request running now is followed by the next step, which reads the store afresh.
    Step();
}

void RankingClient::Step() {
    if (server_.empty() || request_) return;
    if (!IsRegistered()) return Register();
    const std::string name = GameData::NickName();
    const std::string profile = name + "/" + country();
    // The profile is compared as one text, such as "Ann/kr", so a change of name or country sends
    // both again. An empty name skips this step but does not hold back the score.
    if (!name.empty() && profile != GameData::RankSentProfile()) return SendProfile(profile);
    const int best = GameData::BestScore();
    // The service keeps a score only with the game that made it: a best from before
    // replays were kept has nothing to show and stays on this device.
    if (best > 0 && best > GameData::RankSentScore() && !GameData::ReplayBest().empty())
        SendBest(best, GameData::BestTurn());
}

void RankingClient::Start(const std::string& method, const std::string& path, const std::string& body,
                          bool withSecret, void (RankingClient::*handler)(engine::WebRequest&)) {
    engine::WebRequest::Options o;
    o.method = method;
    o.body = body;
    o.timeoutSeconds = kTimeoutSeconds;
    o.headers.push_back("Content-Type: application/json");
    if (withSecret) o.headers.push_back("Authorization: Bearer " + GameData::RankSecret());
    request_ = engine::WebRequest::send(server_ + path, std::move(o), [this, handler](engine::WebRequest& r) {
        // Released before the handler runs, because the handler may call Step, which does nothing
        // while request_ is set.
        request_.reset();
        (this->*handler)(r);
    });
}

void RankingClient::Register() { Start("POST", "/v1/players", "{}", false, &RankingClient::OnRegistered); }

void RankingClient::OnRegistered(engine::WebRequest& r) {
    if (Judge(r) != Answer::Done) return;
    engine::Result<engine::Json> doc = engine::parseJson(r.text());
    std::string id, secret, err;
    // Both tokens are checked before anything is stored. A bad shape would fail IsRegistered, and
    // the Step below would register again without end.
    if (!doc || !engine::readString(doc.value(), "id", id, err) ||
        !engine::readString(doc.value(), "secret", secret, err) || !isToken(id) || !isToken(secret)) {
        note(server_ + " answered a registration that cannot be used");
        return;
    }
    GameData::RankPlayer(server_, id, secret);
    note("registered with " + server_);
    Step();
}

void RankingClient::SendProfile(const std::string& profile) {
    // The nickname may change while the request is out. Recording the text that was sent lets the
    // next Step notice the difference and send the newer one.
    sending_ = profile;
    engine::Json body = {{"name", GameData::NickName()}, {"country", country()}};
    Start("PUT", "/v1/players/" + GameData::RankId(), engine::dumpJson(body), true, &RankingClient::OnProfileSent);
}

void RankingClient::OnProfileSent(engine::WebRequest& r) {
    const Answer a = Judge(r);
    if (a == Answer::Failed) return;
    if (a != Answer::Unknown) GameData::RankSentProfile(sending_);  // a refused name is not sent again
    Step();
}

void RankingClient::SendBest(int score, int turn) {
    sendingScore_ = score;
    // A stored turn of 0 is sent as 1.
    engine::Json body = {{"score", score}, {"turn", std::max(1, turn)}, {"replay", GameData::ReplayBest()}};
    Start("POST", "/v1/scores", engine::dumpJson(body), true, &RankingClient::OnBestSent);
}

void RankingClient::FetchReplay(const std::string& id, ReplayAnswer answer) {
    if (replayRequest_) replayRequest_->abort();
    replayRequest_.reset();
    // Public ids go into the path as they are: only letters, digits, '-' and '_'.
    bool plain = !id.empty() && id.size() <= 64;
    // The cast matters: isalnum is undefined for negative char values. An unfit id is answered
    // with none before FetchReplay returns, so callers must be ready for an immediate answer.
    for (char c : id) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (server_.empty() || !plain) {
        if (answer) answer(std::nullopt);
        return;
    }
    engine::WebRequest::Options o;
    o.timeoutSeconds = kTimeoutSeconds;
    replayRequest_ = engine::WebRequest::send(server_ + "/v1/replays/" + id, std::move(o),
                                              [this, answer](engine::WebRequest& r) {
                                                  // Released first, so that the answer may itself
                                                  // start another fetch without aborting this finished
                                                  // one.
                                                  replayRequest_.reset();
                                                  std::optional<std::string> text;
                                                  if (r.succeeded()) text = ParseReplay(r.text());
                                                  else note("replay " + r.url() + ": " + r.error());
                                                  if (answer) answer(std::move(text));
                                              });
}

std::optional<std::string> RankingClient::ParseReplay(const std::string& answer) {
    engine::Result<engine::Json> doc = engine::parseJson(answer);
    std::string text, err;
    if (doc && engine::readString(doc.value(), "replay", text, err) && !text.empty()) return text;
    return std::nullopt;
}

std::optional<int> RankingClient::ParseRank(const std::string& answer) {
    engine::Result<engine::Json> doc = engine::parseJson(answer);
    int rank = 0;
    std::string err;
    if (doc && engine::readInt(doc.value(), "rank", rank, err)) return rank;
    return std::nullopt;
}

void RankingClient::OnBestSent(engine::WebRequest& r) {
    const Answer a = Judge(r);
    if (a == Answer::Failed) return;
    if (a == Answer::Done) {
        if (const std::optional<int> rank = ParseRank(r.text()))
            note("best " + Utility::ChangeThousandsSeparator(sendingScore_) + " sent, rank " + std::to_string(*rank));
    }
    // A refused score is recorded too, or Step would send it again at once. The record only rises:
    // with 1200 acknowledged, an answer for 900 leaves 1200. If the best grew from 900 to 1000 in
    // flight, 900 is recorded and Step sends 1000.
    if (a != Answer::Unknown) GameData::RankSentScore(std::max(sendingScore_, GameData::RankSentScore()));
    Step();
}

engine::Co RankingClient::RetryCo() {
    co_await engine::waitRealtime(kRetryAfterSeconds);
    Sync();
}

// Unknown leads the profile and score handlers back to Step, which registers again; Refused lets
// them move on; Failed stops the chain until a later Sync. The order of the tests matters, since
// 401 and 429 are also in the 400 range.
RankingClient::Answer RankingClient::Judge(engine::WebRequest& r) {
    const long status = r.status();
    if (r.succeeded()) {
        retries_ = 0;
        return Answer::Done;
    }
    // One new registration is allowed per Sync. A second 401 before the next Sync falls through to
    // Refused, which keeps the client from registering in circles.
    if (status == 401 && !registeredAgain_) {
        // The server no longer knows us (its data was reset): register once more.
        registeredAgain_ = true;
        note(server_ + " does not know this player any more; registering again");
        GameData::RankPlayer("", "", "");
        return Answer::Unknown;
    }
    if (status >= 400 && status < 500 && status != 429) {
        engine::Log::warning("Ranking: " + server_ + " refused " + r.method() + " (HTTP " + std::to_string(status) +
                             "): " + r.text().substr(0, 200));
        return Answer::Refused;
    }
    // Three 429s in a row are each waited out; a fourth finds retries_ at 3 and drops to the plain
    // failure below. Only a success sets the count back to 0.
    if (status == 429 && retries_ < kRetries) {
        // Two bests within a second: the later one goes once the limit allows it.
        ++retries_;
        startCo(RetryCo());
        return Answer::Failed;
    }
    note(r.error() + "; tried again later");
    return Answer::Failed;
}

}  // namespace volley
