/*
 * Gives typed access to the player's saved values in the engine's key-value store. Nothing is
 * cached here: getters go back to the store and setters write straight through. The key strings
 * are the saved format, so changing one loses what players have under it. Some accessors do more
 * than pass a value on: experience, level and palette are corrected when read, currency writes
 * refresh the coin counter, and the large text setting rescales the labels. Writes that belong
 * together are made while a Group() is held.
 */
#include "app/GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommonUI.h"
#include "app/PlayManager.h"
#include "app/PrefsBool.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/store/KeyValueStore.h"

namespace volley {
namespace {
engine::KeyValueStore& store() { return engine::Engine::current().store(); }
int geti(const char* key, int def = 0) { return store().getInt(key, def); }
void seti(const char* key, int v) { store().setInt(key, v); }
// Re-renders the coin counter if the common UI exists; never creates the scene manager
// (stored values are written in tools and tests that have no scene).
void refreshCoinCounter() {
    // Both this test and the search come before Instance(), which is called only once a scene
    // manager is known to exist.
    if (volley::PlayManager::applicationIsQuitting()) return;
    std::vector<volley::PlayManager*> found;
    engine::Engine::current().findObjectsOfType<volley::PlayManager>(found, true);
    if (found.empty()) return;
    auto* pm = volley::PlayManager::Instance();
    if (pm && pm->commonUI && pm->commonUI->_CoinGem) pm->commonUI->_CoinGem->SetCoin();
}
}  // namespace

// The caller has to keep the result in a named local, as RankPlayer and SaveData do; an unnamed
// temporary would be destroyed at the end of its statement, before the writes it is meant to span.
engine::StoreTransaction GameData::Group() { return engine::StoreTransaction(store()); }

int GameData::BestScore() { return geti("BestScore"); }
void GameData::BestScore(int v) { seti("BestScore", v); }
int GameData::BestTurn() { return geti("BestTurn"); }
void GameData::BestTurn(int v) { seti("BestTurn", v); }
float GameData::PlayerExp() {
    // Within the level's bar: more than a full bar would pay a level-up for nothing every
    // game (a full one pays the next one), less than empty would never fill.
    const float v = store().getFloat("PlayerExp", 0.0f);
    // The upper limit follows from the stored level: at level 2 the bar holds 5002, so a stored
    // 6000 reads as 5002. NaN and infinity read as 0, and they are tested first because clamp
    // would let NaN through. The correction is not written back.
    return std::isfinite(v) ? std::clamp(v, 0.0f, PlayerMaxExp()) : 0.0f;
}
void GameData::PlayerExp(float v) { store().setFloat("PlayerExp", v); }
// A missing, zero or negative level reads as 1.
int GameData::PlayerLevel() { return std::max(1, geti("PlayerLevel", 1)); }
void GameData::PlayerLevel(int v) { seti("PlayerLevel", v); }

float GameData::PlayerMaxExp() { return MaxExpForLevel(PlayerLevel()); }

float GameData::MaxExpForLevel(int level) {
    // In doubles: exact while 32-bit arithmetic is (to level 927), and past that it goes on
    // growing where the 32-bit form turns negative and no bar could ever fill.
    const double l = std::max(1, level);
    // Level 1 gives 1 + 500 * 1 * 0 = 1, level 2 gives 2 + 500 * 2 * 5 = 5002 and level 3 gives 3
    // + 500 * 3 * 10 = 15003.
    return static_cast<float>(std::max(1.0, l + 500.0 * l * (5.0 * l - 5.0)));
}

int GameData::Save_Turn() { return geti("Save_Turn"); }
void GameData::Save_Turn(int v) { seti("Save_Turn", v); }
int GameData::Save_Score() { return geti("Save_Score"); }
void GameData::Save_Score(int v) { seti("Save_Score", v); }
// Turn and Score use the same keys as Save_Turn and Save_Score, so each pair is one value under
// two names and a write through either shows in both.
int GameData::Turn() { return geti("Save_Turn"); }
void GameData::Turn(int v) { seti("Save_Turn", v); }
int GameData::Score() { return geti("Save_Score"); }
void GameData::Score(int v) { seti("Save_Score", v); }
int GameData::Select_Icon() { return geti("Select_Icon"); }
void GameData::Select_Icon(int v) { seti("Select_Icon", v); }
int GameData::CountPlay() { return geti("CountPlay"); }
void GameData::CountPlay(int v) { seti("CountPlay", v); }
int GameData::CountBreakBricks() { return geti("CountBreakBricks"); }
void GameData::CountBreakBricks(int v) { seti("CountBreakBricks", v); }
int GameData::CountAllClear() { return geti("CountAllClear"); }
void GameData::CountAllClear(int v) { seti("CountAllClear", v); }
int GameData::CountLuckyBonus() { return geti("CountLuckyBonus"); }
void GameData::CountLuckyBonus(int v) { seti("CountLuckyBonus", v); }
int GameData::CountHighestCombo() { return geti("CountHighestCombo"); }
void GameData::CountHighestCombo(int v) { seti("CountHighestCombo", v); }
int GameData::BgmCount() { return geti("BgmCount"); }
void GameData::BgmCount(int v) { seti("BgmCount", v); }
std::string GameData::CountryCode() { return store().getString("CountryCode", ""); }
void GameData::CountryCode(const char* v) { store().setString("CountryCode", v); }
std::string GameData::NickName() { return store().getString("NickName", ""); }
void GameData::NickName(const std::string& v) { store().setString("NickName", v); }
std::string GameData::RankServer() { return store().getString("Rank_Server", ""); }
std::string GameData::RankId() { return store().getString("Rank_Id", ""); }
std::string GameData::RankSecret() { return store().getString(kRankSecretKey, ""); }
void GameData::RankPlayer(const std::string& server, const std::string& id, const std::string& secret) {
    // A new registration starts with nothing sent to it.
    auto group = Group();
    store().setString("Rank_Server", server);
    store().setString("Rank_Id", id);
    store().setString(kRankSecretKey, secret);
    seti("Rank_SentScore", 0);
    store().setString("Rank_SentProfile", "");
}
int GameData::RankSentScore() { return geti("Rank_SentScore"); }
void GameData::RankSentScore(int v) { seti("Rank_SentScore", v); }
std::string GameData::RankSentProfile() { return store().getString("Rank_SentProfile", ""); }
void GameData::RankSentProfile(const std::string& v) { store().setString("Rank_SentProfile", v); }
std::string GameData::ReplayBest() { return store().getString("Replay_Best", ""); }
void GameData::ReplayBest(const std::string& v) { store().setString("Replay_Best", v); }
std::string GameData::ReplayLast() { return store().getString("Replay_Last", ""); }
void GameData::ReplayLast(const std::string& v) { store().setString("Replay_Last", v); }
bool GameData::HapticOff() { return PrefsBool::GetBool("HapticOff"); }
void GameData::HapticOff(bool v) { PrefsBool::SetBool("HapticOff", v); }
bool GameData::CalmMotion() {
    // A missing key is not the same as a stored false. Until the player chooses, the platform's
    // preference applies; after that the stored choice wins, even when it is false. Reading the
    // bool alone would lose that difference.
    if (!store().hasKey("CalmMotion")) return engine::Engine::current().app().prefersReducedMotion;
    return PrefsBool::GetBool("CalmMotion");
}
void GameData::CalmMotion(bool v) { PrefsBool::SetBool("CalmMotion", v); }
bool GameData::LargeText() {
    if (!store().hasKey("LargeText")) return engine::Engine::current().app().prefersLargeText;
    return PrefsBool::GetBool("LargeText");
}
void GameData::LargeText(bool v) {
    PrefsBool::SetBool("LargeText", v);
    // Comes after the write because applyTextScale reads the setting back through LargeText().
    applyTextScale();
}
// Whatever is stored besides kPaletteSafe reads as the classic palette, so callers only ever see
// these two values.
int GameData::BlockPalette() { return geti("BlockPalette") == kPaletteSafe ? kPaletteSafe : kPaletteClassic; }
void GameData::BlockPalette(int v) { seti("BlockPalette", v); }
void GameData::applyTextScale() { engine::Text::setScale(LargeText() ? kLargeTextScale : 1.0f); }
int GameData::Coin() { return geti("Coin"); }
void GameData::Coin(int v) {
    // The store is written first, since the counter's SetCoin() renders what it reads from there.
    seti("Coin", v);
    refreshCoinCounter();
}
int GameData::Gem() { return geti("Gem"); }
// The gem counter is left alone: a gem flight counts it up from the old balance later.
void GameData::Gem(int v) {
    seti("Gem", v);
    refreshCoinCounter();
}
int GameData::SelectBallNum() { return geti("SelectBallNum"); }
void GameData::SelectBallNum(int v) { seti("SelectBallNum", v); }
// The id is appended to a fixed prefix: 3 gives "Icon_Unlock3" here, and "ball 3" and "ball ads 3"
// for balls. The spaces are part of the saved keys.
bool GameData::IconUnlock(int id) { return PrefsBool::GetBool("Icon_Unlock" + std::to_string(id)); }
void GameData::IconUnlock(int id, bool v) { PrefsBool::SetBool("Icon_Unlock" + std::to_string(id), v); }
bool GameData::BallUnlock(int id) { return PrefsBool::GetBool("ball " + std::to_string(id)); }
void GameData::BallUnlock(int id, bool v) { PrefsBool::SetBool("ball " + std::to_string(id), v); }
// An id with nothing stored reads as 3, not 0; IconAds does the same.
int GameData::BallAds(int id) { return store().getInt("ball ads " + std::to_string(id), 3); }
void GameData::BallAds(int id, int v) { store().setInt("ball ads " + std::to_string(id), v); }
int GameData::IconAds(int id) { return store().getInt("icon ads " + std::to_string(id), 3); }
void GameData::IconAds(int id, int v) { store().setInt("icon ads " + std::to_string(id), v); }

void GameData::SaveData() {
    auto* pm = PlayManager::Instance();
    if (!pm) return;
    auto group = Group();
    // Adds the scene manager's counts to the stored totals: 10 stored and 3 counted give 13. The
    // counts are not cleared here, so a second call with the same ones would add them again.
    // SaturatingAdd keeps a huge total from wrapping round to a negative number.
    CountPlay(SaturatingAdd(CountPlay(), pm->countPlay));
    CountBreakBricks(SaturatingAdd(CountBreakBricks(), pm->countBreakeBrick));
    CountAllClear(SaturatingAdd(CountAllClear(), pm->countAllClear));
    CountLuckyBonus(SaturatingAdd(CountLuckyBonus(), pm->countLuckyBonus));
    // A record, not a sum: the best combo of any game.
    if (pm->countHighestCombo > CountHighestCombo()) CountHighestCombo(pm->countHighestCombo);
}

}  // namespace volley
