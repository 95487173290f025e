// The bot at a game over: it pays gems to go on only when asked to, then says no
// thanks and waits for the result screen.
#include <sstream>

#include "../play/PlayWorld.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "play_ui/CtrResult.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {

class AutoplayContinue : public PlayWorld {};

TEST_F(AutoplayContinue, SpendsItsGemsOnlyWhenAskedThenTakesTheResult) {
    volley::registerGame(engine());
    struct Case {
        bool continueWithGems;
        int gemsSpent;
    };
    for (const Case c : {Case{false, 0}, Case{true, 2}}) {
        SCOPED_TRACE(c.continueWithGems);
        volley::GameData::Gem(2);
        engine().random().seed(5);
        log.clear();
        std::ostringstream out;
        ASSERT_EQ(volley::runAutoplay(engine(), 1, out, {.continueWithGems = c.continueWithGems}), 0);
        const std::string line = out.str();
        EXPECT_NE(line.find("autoplay game=1 turn="), std::string::npos);
        // One game over per paid continue, and the last one left by no thanks.
        int gameOvers = 0;
        for (const LogLine& l : log.lines()) gameOvers += l.text == "GameOver";
        EXPECT_EQ(gameOvers, 1 + c.gemsSpent);
        // The result screen ran to its end and paid its gems on top of what was left.
        EXPECT_EQ(engine().scenes().activeSceneName(), volley::Data::scene_result);
        auto* result = engine().findObjectOfType<volley::CtrResult>();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->isShow);
        volley::PlayManager* pm = volley::PlayManager::Instance();
        ASSERT_GE(pm->countBreakeBrick, 1);
        const int paid = pm->countLuckyBonus + pm->countAllClear;
        EXPECT_EQ(volley::GameData::Gem(), 2 - c.gemsSpent + paid);
        EXPECT_NE(line.find(" gems=" + std::to_string(volley::GameData::Gem()) + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" coins=" + std::to_string(volley::GameData::Coin()) + " "), std::string::npos) << line;
    }
}

}  // namespace testing_support
