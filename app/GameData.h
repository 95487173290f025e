#pragma once
// Every stored player value, read and written straight through the player store.
// Turn/Score are second names of Save_Turn/Save_Score: they share their keys.
#include <string>

namespace volley {

class GameData {
public:
    static int BestScore();
    static void BestScore(int v);
    static int BestTurn();
    static void BestTurn(int v);
    static float PlayerExp();
    static void PlayerExp(float v);
    static int PlayerLevel();
    static void PlayerLevel(int v);
    // Experience that completes the current level, in 32-bit arithmetic.
    static float PlayerMaxExp();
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
    static bool HapticOff();
    static void HapticOff(bool v);
    static int Coin();
    static void Coin(int v);
    static int Gem();
    static void Gem(int v);
    static int SelectBallNum();
    static void SelectBallNum(int v);
    // Per ball skin: bought or earned ("ball {id}"), and the videos still to watch
    // for a video skin ("ball ads {id}", 3 until the first).
    // Per profile icon: bought ("Icon_Unlock{id}", no separator).
    static bool IconUnlock(int id);
    static void IconUnlock(int id, bool v);
    static bool BallUnlock(int id);
    static void BallUnlock(int id, bool v);
    static int BallAds(int id);
    static void BallAds(int id, int v);

    // Folds the finished game's counters from the scene manager into the statistics.
    static void SaveData();
};

}  // namespace volley
