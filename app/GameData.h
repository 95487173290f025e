#pragma once
// Every stored player value, read and written straight through the player store.
// Turn/Score are second names of Save_Turn/Save_Score: they share their keys.
#include <string>

#include "platform/store/StoreTransaction.h"

namespace volley {

// Reads are made safe before the game uses them: a float that is not finite reads as its
// default, a level below 1 as 1.
class GameData {
public:
    // Writes that belong together (a result and its rewards, a purchase and its price) go
    // in one group, kept whole when the scope ends or not at all:
    //     { auto group = GameData::Group(); GameData::Gem(GameData::Gem() - price); ... }
    // commit() ends it early and says whether it was kept.
    static engine::StoreTransaction Group();

    static int BestScore();
    static void BestScore(int v);
    static int BestTurn();
    static void BestTurn(int v);
    static float PlayerExp();
    static void PlayerExp(float v);
    static int PlayerLevel();
    static void PlayerLevel(int v);
    // Experience that completes the current level: L + 500 L (5L - 5), exact up to level
    // 927 as in 32-bit arithmetic, and beyond it still growing (never below 1).
    static float PlayerMaxExp();
    static float MaxExpForLevel(int level);
    static int Save_Turn();
    static void Save_Turn(int v);
    static int Save_Score();
    static void Save_Score(int v);
    static int Turn();
    static void Turn(int v);
    static int Score();
    static void Score(int v);
    static int Select_Icon();
    static void Select_Icon(int v);
    static int CountPlay();
    static void CountPlay(int v);
    static int CountBreakBricks();
    static void CountBreakBricks(int v);
    static int CountAllClear();
    static void CountAllClear(int v);
    static int CountLuckyBonus();
    static void CountLuckyBonus(int v);
    static int CountHighestCombo();
    static void CountHighestCombo(int v);
    static int BgmCount();
    static void BgmCount(int v);
    static std::string CountryCode();
    static void CountryCode(const char* v);
    static std::string NickName();
    static void NickName(const std::string& v);
    // The online ranking: the server this player registered with, its id and secret there
    // (a credential: never logged), the best the server has acknowledged, and the
    // "name/country" it last accepted.
    static constexpr const char* kRankSecretKey = "Rank_Secret";
    static std::string RankServer();
    static std::string RankId();
    static std::string RankSecret();
    static void RankPlayer(const std::string& server, const std::string& id, const std::string& secret);
    static int RankSentScore();
    static void RankSentScore(int v);
    static std::string RankSentProfile();
    static void RankSentProfile(const std::string& v);
    // The replays (as text) of the best-scoring game and of the last game; empty
    // before the first, and in stores from before replays.
    static std::string ReplayBest();
    static void ReplayBest(const std::string& v);
    static std::string ReplayLast();
    static void ReplayLast(const std::string& v);
    static bool HapticOff();
    static void HapticOff(bool v);
    // Playing it any way; a store without them plays today's game. Calm motion (no
    // shake, no flashes) starts as the page's reduced-motion wish until it is chosen.
    static bool CalmMotion();
    static void CalmMotion(bool v);
    static bool LargeText();  // the game's text at kLargeTextScale
    static void LargeText(bool v);
    static constexpr float kLargeTextScale = 1.25f;
    // The blocks' strength colours: kPaletteClassic, or kPaletteSafe for every kind of
    // colour blindness. Anything else reads as classic.
    static constexpr int kPaletteClassic = 0, kPaletteSafe = 1;
    static int BlockPalette();
    static void BlockPalette(int v);
    // Sets every text's scale from the stored setting (each scene's start does).
    static void applyTextScale();
    static int Coin();
    static void Coin(int v);
    static int Gem();
    static void Gem(int v);
    static int SelectBallNum();
    static void SelectBallNum(int v);
    // Per ball skin: bought or earned ("ball {id}"), and the videos still to watch
    // for a video skin ("ball ads {id}", 3 until the first).
    // Per profile icon: bought or earned ("Icon_Unlock{id}", no separator), and as the
    // skins' the videos still to watch for a video icon ("icon ads {id}", 3).
    static bool IconUnlock(int id);
    static void IconUnlock(int id, bool v);
    static int IconAds(int id);
    static void IconAds(int id, int v);
    static bool BallUnlock(int id);
    static void BallUnlock(int id, bool v);
    static int BallAds(int id);
    static void BallAds(int id, int v);

    // Folds the finished game's counters from the scene manager into the statistics;
    // they stop at the int's limit.
    static void SaveData();
};

}  // namespace volley
