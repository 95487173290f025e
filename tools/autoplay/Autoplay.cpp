#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/KeyBot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "home/CtrHome.h"
#include "home/PanelStart.h"
#include "home/PopupInputName.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/CtrResult.h"
#include "play_ui/CtrUI.h"
#include "tools/autoplay/BotInput.h"
#include "tools/autoplay/HomeVisit.h"
#include "tools/driver/Inspect.h"
#include "tools/driver/ScriptDriver.h"

namespace volley {

using engine::Engine;
using engine::PointerEvent;
using engine::Vec2;

namespace {

using bot::framesUntil;
using bot::homeShown;
using bot::kFrame;
using bot::push;
using bot::tapNamed;

constexpr double kRecallAfter = 20.0;       // seconds of volley before the bot recalls
constexpr double kQuickRecallAfter = 0.4;   // the same for short games
constexpr double kGameLimit = 4 * 3600.0;   // a game that never ends is cut off here
constexpr const char* kBotName = "Autoplay";
constexpr float kCandidates[] = {-78, -66, -54, -42, -30, -18, -6, 6, 18, 30, 42, 54, 66, 78};

// At a game over: pay a gem to go on when asked to and one is left, otherwise wait
// for no thanks and take it. True when the game goes on.
bool answerContinue(Engine& e, bool continueWithGems) {
    if (continueWithGems && GameData::Gem() >= 1) {
        // The panel pops in first; its button takes taps once it is full size.
        framesUntil(e, 1.0f, [&e] {
            engine::SceneObject* panel = e.findObject("popupBg");
            return panel && panel->transform().localScale().x >= 0.99f;
        });
        if (tapNamed(e, "Click_Continue") &&
            framesUntil(e, 1.0f, [] { return CtrGame::instance() && !CtrGame::instance()->isGameOver; }))
            return true;
    }
    framesUntil(e, 5.0f, [&e] {
        engine::SceneObject* b = e.findObject("btnNoThanks");
        return b && b->transform().localScale().x >= 1;
    });
    tapNamed(e, "btnNoThanks");
    return false;
}

// After no thanks: the result screen loads, counts up and pays; true once it is done
// and its new-game button has popped in.
bool awaitResult(Engine& e) {
    return framesUntil(e, 60.0f, [&e] { return resultDone(e); });
}

bool inPlay(Engine& e) { return settledIn(e, Data::scene_play) && CtrGame::instance(); }

// A long volley's fast-forward button has popped in below the top speed.
bool fastForwardDue() {
    CtrUI* ui = CtrUI::instance();
    engine::SceneObject* button = ui ? ui->btnFastForward : nullptr;
    return button && button->transform().localScale().x >= 1 && ui->fastForwardSpeed < CtrUI::kFastForwardMax;
}

// From the start: splash, title, then the home, where a first run asks for a name.
// Through the scene manager when there is one: its load also ends what a last scene
// left running (a new best's camera flashes), so a seed replays whatever came before.
bool reachHome(Engine& e) {
    if (!e.scenes().hasScene(Data::scene_splash)) return false;
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_splash);
    else if (!e.scenes().loadScene(Data::scene_splash)) return false;
    return framesUntil(e, 15.0f, [&e] { return settledIn(e, Data::scene_home) && e.findObjectOfType<CtrHome>(); });
}

// A first run's nickname popup: tap the field, type, confirm.
bool enterNickname(Engine& e) {
    framesUntil(e, 1.0f, [&e] { return e.findObjectOfType<PopupInputName>() || homeShown(e); });
    if (e.findObjectOfType<PopupInputName>()) {
        if (!tapNamed(e, "textNickInput")) return false;
        e.textInput().typed += kBotName;
        e.frame(kFrame);
        if (!tapNamed(e, "ClickOK")) return false;
    }
    return framesUntil(e, 5.0f, [&e] { return homeShown(e); });
}

// The home's play button; a saved game far enough in opens the start panel first,
// where the bot takes a new game.
bool playFromHome(Engine& e) {
    if (!tapNamed(e, "ClickPlay")) return false;
    framesUntil(e, 1.0f, [&e] {
        PanelStart* panel = e.findObjectOfType<PanelStart>();
        return inPlay(e) || e.scenes().isLoading() ||
               (panel && panel->canvasGroup && panel->canvasGroup->alpha() >= 0.99f);
    });
    if (!e.scenes().isLoading() && !inPlay(e) && !tapNamed(e, "Click_Play")) return false;
    return framesUntil(e, 10.0f, [&e] { return inPlay(e); });
}

// The result screen's home button, the errands at the home when asked, then play
// from the home.
bool homeFromResult(Engine& e, bool shop) {
    if (!tapNamed(e, "Click_Home")) return false;
    if (!framesUntil(e, 10.0f, [&e] { return settledIn(e, Data::scene_home) && homeShown(e); })) return false;
    if (shop && !bot::shopAtHome(e)) return false;
    return playFromHome(e);
}

// The result screen's new-game button, then the play scene it loads.
bool newGameFromResult(Engine& e) {
    if (!tapNamed(e, "Click_Play")) return false;
    return framesUntil(e, 10.0f, [&e] { return inPlay(e); });
}

bool ready(Engine& e) {
    (void)e;
    CtrGame* g = CtrGame::instance();
    return g && !g->IsLock();
}

// What the path at this angle is worth over its first legs: a pickup on the way is
// worth most (the volley grows), then blocks, the lower the better (they are the
// danger).
float pathScore(engine::PhysicsWorld& w, Vec2 origin, Vec2 dir, uint32_t mask, int blockLayer, int pickupLayer) {
    float score = 0;
    Vec2 o = origin;
    Vec2 d = dir;
    float length = 25;
    for (int leg = 0; leg < 5 && length > 0; ++leg) {
        auto hit = w.raycast(o, d, length, mask);
        if (!hit) break;
        length -= hit->distance;
        const int layer = hit->object ? hit->object->layer() : -1;
        if (layer == pickupLayer) {
            score += 60.0f / static_cast<float>(leg + 1);
            o = hit->point + d * 0.02f;  // through it: a ray from inside skips it
            continue;
        }
        if (layer == blockLayer) score += 10 + (6.0f - hit->point.y);
        d = engine::PhysicsWorld::reflect(d, hit->normal).normalized();
        o = hit->point + d * 0.01f;
    }
    return score;
}

}  // namespace

bool settledIn(Engine& e, const char* scene) {
    if (e.scenes().activeSceneName() != scene || e.scenes().isLoading()) return false;
    PlayManager* pm = PlayManager::Instance();
    return !pm || !pm->isLoadScene;
}

bool resultDone(Engine& e) {
    if (!settledIn(e, Data::scene_result)) return false;
    CtrResult* r = e.findObjectOfType<CtrResult>();
    return r && !r->isShow && r->buttonPlay && r->buttonPlay->transform().localScale().x >= 1;
}

std::string autoplayLine(const AutoplayResult& r) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "autoplay game=%d turn=%d score=%d balls=%d bricks=%d lucky=%d allclear=%d continues=%d "
                  "home_coins=%d home_gems=%d coins=%d gems=%d level=%d game_seconds=%.1f wall_seconds=%.3f",
                  r.game, r.turn, r.score, r.balls, r.bricks, r.lucky, r.allClear, r.continues, r.homeCoins,
                  r.homeGems, r.coins, r.gems, r.level, r.gameSeconds, r.wallSeconds);
    return buf;
}

namespace {
std::optional<engine::Vec2> aimPoint(Engine& e, float degrees, float reach) {
    Player* p = Player::instance();
    engine::Camera* cam = engine::Camera::main();
    if (!p || !p->guideLine || !cam) return std::nullopt;
    Vec2 o = p->guideLine->transform().position().xy();
    const float a = (degrees + 90) * engine::kDeg2Rad;
    Vec2 w{o.x + std::cos(a) * reach, o.y + std::sin(a) * reach};
    Vec2 s = cam->worldToScreenPoint({w.x, w.y, 0});
    const engine::Rect at = engine::screenToPicture(e.app(), {s.x, s.y, 0, 0});
    return Vec2{at.x, at.y};
}
}  // namespace

std::optional<engine::Vec2> aimPicturePoint(Engine& e, float degrees) { return aimPoint(e, degrees, 3); }

std::optional<engine::Vec2> aimPressPoint(Engine& e, float degrees) {
    // Halved until in the frame: the launcher itself always is.
    std::optional<Vec2> at;
    Vec2 frame;
    for (float reach = 3; reach > 0.01f; reach *= 0.5f)
        if (!(at = aimPoint(e, degrees, reach)) || engine::pictureToFrame(e.app(), *at, frame)) break;
    return at;
}

std::optional<float> chooseAim(Engine& e) {
    (void)e;
    Player* p = Player::instance();
    engine::PhysicsWorld* w = engine::PhysicsWorld::current();
    if (!p || !p->guideLine || !w) return std::nullopt;
    const engine::Layers& layers = w->layers();
    const int blockLayer = layers.nameToLayer("Block");
    const int pickupLayer = layers.nameToLayer("Pickup");
    const uint32_t mask = layers.maskOf({"Block", "Wall", "Pickup"});
    Vec2 o = p->guideLine->transform().position().xy();
    float bestAngle = 0;
    float best = -1e9f;
    for (float a : kCandidates) {
        const float r = (a + 90) * engine::kDeg2Rad;
        float s = pathScore(*w, o, {std::cos(r), std::sin(r)}, mask, blockLayer, pickupLayer);
        if (s > best) {
            best = s;
            bestAngle = a;
        }
    }
    return bestAngle;
}

int runAutoplay(Engine& e, int games, std::ostream& out, const AutoplayOptions& options) {
    const bool continueWithGems = options.continueWithGems;
    const float volleyFrame = options.volleyFrame;
    const double recallAfter = options.quick ? kQuickRecallAfter : kRecallAfter;
    auto wall0 = std::chrono::steady_clock::now();
    if (!reachHome(e) || !enterNickname(e) || !playFromHome(e)) return 1;
    int homeCoins = 0, homeGems = 0;
    for (int k = 1; k <= games; ++k) {
        const double t0 = e.timeState().time;
        double volleyStart = -1;
        bool recalled = false;
        double over = -1;
        bool leftForResult = false;
        AutoplayResult r;
        r.game = k;
        r.homeCoins = homeCoins;
        r.homeGems = homeGems;
        while (true) {
            e.frame(volleyStart >= 0 && volleyFrame > 0 ? volleyFrame : kFrame);
            CtrGame* g = CtrGame::instance();
            if (!g) return 1;
            const double now = e.timeState().time;
            if (now - t0 > kGameLimit) break;
            if (g->isGameOver) {
                // The game's length ends at its game over, not after the popup; the
                // play scene goes with no thanks, so its figures are read now.
                over = now;
                Player* p = Player::instance();
                PlayManager* pm = PlayManager::Instance();
                r.turn = g->turnCount;
                r.score = pm ? pm->score : 0;
                r.balls = p ? p->ballMaxCount : 0;
                r.bricks = pm ? pm->countBreakeBrick : 0;
                if (answerContinue(e, continueWithGems)) {
                    over = -1;
                    ++r.continues;
                    continue;
                }
                leftForResult = true;
                break;
            }
            if (ready(e)) {
                volleyStart = -1;
                if (options.rockets && g->_ButtonRocket && g->_ButtonRocket->isRocketReady &&
                    tapNamed(e, "Click_Rocket")) {
                    const std::string column = "Click_Rocket_Area_" + std::to_string(g->turnCount % 7);
                    tapNamed(e, column.c_str());
                    continue;
                }
                std::optional<float> aim = chooseAim(e);
                std::optional<Vec2> at = aim ? aimPicturePoint(e, *aim) : std::nullopt;
                if (!at) continue;
                // Press, drag a little, release: as a finger would. By a wall the aimed-at
                // point is beyond the screen, so the press is where one can be and the drag
                // goes out to it.
                Vec2 press = *at + Vec2{6, 0}, frame;
                if (!engine::pictureToFrame(e.app(), press, frame)) press = aimPressPoint(e, *aim).value_or(press);
                push(e, PointerEvent::Kind::Down, press);
                e.frame(kFrame);
                push(e, PointerEvent::Kind::Move, *at);
                e.frame(kFrame);
                push(e, PointerEvent::Kind::Up, *at);
                e.frame(kFrame);
                volleyStart = e.timeState().time;
                recalled = false;
                continue;
            }
            if (volleyStart >= 0 && fastForwardDue()) {
                tapNamed(e, "Click_FastForward");
                continue;
            }
            if (volleyStart >= 0 && !recalled && now - volleyStart > recallAfter) {
                engine::SceneObject* button = e.findObject("Click_ReturnBall");
                engine::Rect rect;
                if (button && inspectScreenRect(*button, rect) && rect.w > 0) {
                    Vec2 c{rect.x + rect.w / 2, rect.y + rect.h / 2};
                    push(e, PointerEvent::Kind::Down, c);
                    e.frame(kFrame);
                    push(e, PointerEvent::Kind::Up, c);
                    recalled = true;
                }
            }
        }
        if (!leftForResult) {
            // Cut off without a game over: the figures as they stand.
            CtrGame* g = CtrGame::instance();
            Player* p = Player::instance();
            PlayManager* pm = PlayManager::Instance();
            r.turn = g ? g->turnCount : 0;
            r.score = pm ? pm->score : 0;
            r.balls = p ? p->ballMaxCount : 0;
            r.bricks = pm ? pm->countBreakeBrick : 0;
        }
        r.gameSeconds = (over >= 0 ? over : e.timeState().time) - t0;
        if (leftForResult && !awaitResult(e)) return 1;
        if (PlayManager* pm = PlayManager::Instance(); pm && leftForResult) {
            // What the result screen paid for: points a bonus show added after the game
            // over count too.
            r.score = pm->score;
            r.turn = pm->turn;
            r.bricks = pm->countBreakeBrick;
            r.lucky = pm->countLuckyBonus;
            r.allClear = pm->countAllClear;
        }
        r.coins = GameData::Coin();
        r.gems = GameData::Gem();
        r.level = GameData::PlayerLevel();
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        out << autoplayLine(r) << std::endl;
        if (k == games) break;
        if (!leftForResult) return 1;
        // Every other game goes round by the home, as a player does now and then, and
        // every third one stops there to buy a skin and coins.
        wall0 = std::chrono::steady_clock::now();
        const bool shop = k % 3 == 0;
        const int coins = GameData::Coin(), gems = GameData::Gem();
        if (!(k % 2 == 1 && !shop ? newGameFromResult(e) : homeFromResult(e, shop))) return 1;
        homeCoins = GameData::Coin() - coins;
        homeGems = GameData::Gem() - gems;
    }
    return 0;
}

void registerPlayCommands(ScriptDriver& driver, Engine& e) {
    registerKeyCommands(driver, e);
    driver.addCommand("until-ready", [&e](const ScriptCommand& c) -> ScriptDriver::Step {
        double timeout = 10;
        if (!c.args.empty()) {
            char* end = nullptr;
            timeout = std::strtod(c.args[0].c_str(), &end);
            if (end == c.args[0].c_str() || *end || !std::isfinite(timeout) || timeout < 0) return nullptr;
        }
        const double due = e.timeState().unscaledTime + timeout;
        return [&e, due, timeout](std::string& error) {
            if (e.scenes().activeSceneName() == Data::scene_play && !e.scenes().isLoading() && ready(e)) return true;
            if (e.timeState().unscaledTime >= due) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "the play scene was not ready to aim within %.1f s", timeout);
                error = buf;
            }
            return false;
        };
    });
    driver.addCommand("aim", [&e](const ScriptCommand& c) -> ScriptDriver::Step {
        if (c.args.empty()) return nullptr;
        char* end = nullptr;
        const float degrees = std::strtof(c.args[0].c_str(), &end);
        // Not a direction: nan or inf would fire the volley along nothing.
        if (end == c.args[0].c_str() || *end || !std::isfinite(degrees)) return nullptr;
        auto pressed = std::make_shared<std::optional<Vec2>>();
        return [&e, degrees, pressed](std::string& error) {
            if (!*pressed) {
                std::optional<Vec2> at = aimPicturePoint(e, degrees);
                if (!at) {
                    error = "there is no launcher to aim";
                    return false;
                }
                // Pressed where a finger can be, let go where the aim points.
                push(e, PointerEvent::Kind::Down, aimPressPoint(e, degrees).value_or(*at));
                *pressed = at;
                return false;
            }
            push(e, PointerEvent::Kind::Up, **pressed);
            return true;
        };
    });
}

}  // namespace volley
