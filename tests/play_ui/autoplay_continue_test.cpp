// The bot at a game over: it pays gems to go on only when asked to, then says no thanks.
#include <sstream>

#include "../play/PlayWorld.h"
#include "app/GameData.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {

class AutoplayContinue : public PlayWorld {};

TEST_F(AutoplayContinue, SpendsItsGemsOnlyWhenAskedAndEndsWithNoThanks) {
    volley::registerGame(engine());
    struct Case {
        bool continueWithGems;
        int gemsLeft;
    };
    for (const Case c : {Case{false, 2}, Case{true, 0}}) {
        SCOPED_TRACE(c.continueWithGems);
        volley::GameData::Gem(2);
        engine().random().seed(5);
        std::ostringstream out;
        ASSERT_EQ(volley::runAutoplay(engine(), 1, out, c.continueWithGems), 0);
        EXPECT_EQ(volley::GameData::Gem(), c.gemsLeft);
        EXPECT_NE(out.str().find("autoplay game=1 turn="), std::string::npos);
        // It left by no thanks: the button was up and the game over stands.
        EXPECT_TRUE(game().isGameOver);
        EXPECT_GT(engine().findObject("btnNoThanks")->transform().localScale().x, 0.9f);
        EXPECT_EQ(game().gameOverCount(), c.continueWithGems ? 3 : 1);
    }
}

}  // namespace testing_support
