/*
 * Lets script in the page ask the running game for its state as one JSON text. `attachPageProbe`
 * must run first: until then `volley_probe` answers "null" and the other entry points do nothing.
 * The host calls `pageProbeAfterFrame` after each frame to catch the moment the home first
 * appears, while `probe` gathers everything else afresh on each request. The engine pointer and
 * that one timestamp are the state kept between calls.
 */
#include "tools/web/PageProbe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Data.h"
#include "app/GameData.h"
#include "home/PanelStart.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/io/Json.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "play/CtrGame.h"
#include "play/Player.h"
#include "play_ui/CtrResult.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/HomeVisit.h"
#include "tools/driver/Inspect.h"

namespace volley {
namespace {

// Not owned and not cleared here, so the engine must outlive every later call from the page.
engine::Engine* probed = nullptr;
double homeDrawnMs = -1;  // performance.now() at the end of the home's first frame

// A missing rectangle or text is written as null, so a reader can tell an object without text from
// one whose text is empty. The scale is the x axis alone.
nlohmann::json objectState(engine::SceneObject& o) {
    nlohmann::json j;
    engine::Rect r;
    j["rect"] = inspectScreenRect(o, r) ? nlohmann::json{r.x, r.y, r.w, r.h} : nlohmann::json(nullptr);
    std::optional<std::string> text = inspectText(o);
    j["text"] = text ? nlohmann::json(*text) : nlohmann::json(nullptr);
    j["alpha"] = inspectAlpha(o);
    j["scale"] = o.transform().lossyScale().x;
    return j;
}

// Facts that hold just in some scenes ("play", "aim", "resultDone", "startPanel", "work") are left
// out when they do not apply, so a reader must test for the key before using it.
std::string probe(engine::Engine& e, const std::string& names, double aimDegrees) {
    nlohmann::json d;
    d["scene"] = e.scenes().activeSceneName();
    d["time"] = e.timeState().time;
    d["frames"] = e.timeState().frameCount;
    const engine::RenderSystem* rs = e.subsystem<engine::RenderSystem>();
    d["drawn"] = rs ? rs->drawnFrames() : 0;
    // The JSON library makes an array from bare values like these, but an object from a list of
    // pairs that each start with a string, as with "store" below.
    d["display"] = {e.app().displayWidth, e.app().displayHeight};
    d["homeDrawnMs"] = homeDrawnMs;
    // Needs both: the scene has settled, and the bot's own test finds the home shown.
    d["home"] = settledIn(e, Data::scene_home) && bot::homeShown(e);
    d["store"] = {{"NickName", GameData::NickName()},     {"Coin", GameData::Coin()},
                  {"Gem", GameData::Gem()},               {"PlayerLevel", GameData::PlayerLevel()},
                  {"PlayerExp", GameData::PlayerExp()},   {"BestScore", GameData::BestScore()},
                  {"BestTurn", GameData::BestTurn()},     {"Save_Turn", GameData::Save_Turn()},
                  {"Save_Score", GameData::Save_Score()}, {"CountPlay", GameData::CountPlay()}};
    d["rank"] = {{"server", GameData::RankServer()},
                 {"id", GameData::RankId()},
                 {"sentProfile", GameData::RankSentProfile()},
                 {"sentScore", GameData::RankSentScore()}};
    if (settledIn(e, Data::scene_play))
        if (CtrGame* g = CtrGame::instance()) {
            // The player may be absent while the game exists; the ball counts are then 0 and the
            // rest is still reported.
            Player* p = Player::instance();
            d["play"] = {{"turn", g->turnCount},
                         {"ready", !g->IsLock()},
                         {"gameOver", g->isGameOver},
                         {"balls", p ? p->ballMaxCount : 0},
                         {"flying", p ? p->activeBall.size() : 0}};
            // Left out when no point on the picture gives that aim.
            if (std::optional<engine::Vec2> at = aimPicturePoint(e, static_cast<float>(aimDegrees)))
                d["aim"] = {at->x, at->y};
        }
    if (settledIn(e, Data::scene_result) && e.findObjectOfType<CtrResult>()) d["resultDone"] = resultDone(e);
    // True once the panel has all but finished fading in: an alpha of 0.98 still counts as no, and
    // so does a panel without a canvas group. With no panel the key is absent.
    if (PanelStart* panel = e.findObjectOfType<PanelStart>())
        d["startPanel"] = panel->canvasGroup && panel->canvasGroup->alpha() >= 0.99f;
    // Starts as an empty object, so a request that finds nothing gives {} rather than null.
    nlohmann::json objects = nlohmann::json::object();
    std::istringstream list(names);
    // Names are split at commas and not trimmed, so a space after a comma becomes part of the
    // name. Empty names, as in "a,,b", are skipped, and names that match no object are left out of
    // the answer.
    for (std::string name; std::getline(list, name, ',');)
        if (engine::SceneObject* o = name.empty() ? nullptr : e.findObject(name)) objects[name] = objectState(*o);
    d["objects"] = std::move(objects);
    // Reported once counting is on. Dividing by 1000 gives the milliseconds the page expects.
    if (const engine::FrameStats& stats = e.stats(); stats.enabled())
        d["work"] = {{"frames", stats.frames()},
                     {"simP50", stats.simPercentile(50) / 1000},
                     {"simP99", stats.simPercentile(99) / 1000},
                     {"renderP50", stats.renderPercentile(50) / 1000},
                     {"renderP99", stats.renderPercentile(99) / 1000}};
    return engine::dumpJson(d);
}

}  // namespace

void attachPageProbe(engine::Engine& engine) { probed = &engine; }

void pageProbeAfterFrame() {
    // The timestamp doubles as the done flag: once it is 0 or more this returns at once, so the
    // time is taken and logged a single time. It has to run after the frame, or the time noted
    // would precede the drawing.
    if (!probed || homeDrawnMs >= 0 || !settledIn(*probed, Data::scene_home)) return;
    homeDrawnMs = emscripten_get_now();
    engine::Log::info("home: first frame drawn " + std::to_string(static_cast<long>(homeDrawnMs)) +
                      " ms after the page began loading");
}

}  // namespace volley

// From now on every frame's own cost (simulation and drawing, ms) is counted; the
// probe reports it as "work".
extern "C" EMSCRIPTEN_KEEPALIVE void volley_count_frames() {
    // A call made before the probe is attached is not remembered, so the page has to call again
    // later.
    if (volley::probed) volley::probed->stats().enable();
}

// names: object names (or "a/b" paths) separated by commas; aimDegrees: where a press
// aims that far left of straight up from the launcher. JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* volley_probe(const char* names, double aimDegrees) {
    // Static so that the characters outlive the return to the page; a local string would leave it
    // a dangling pointer. The next call overwrites them, so the page must copy the answer first.
    static std::string answer;
    // A null list of names is treated as an empty one, and the "null" given without an engine is
    // itself valid JSON, so the page can parse either answer.
    answer = volley::probed ? volley::probe(*volley::probed, names ? names : "", aimDegrees) : "null";
    return answer.c_str();
}
