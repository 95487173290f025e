// The bot plays whole games through the pointer alone, and a seed replays them.
#include <sstream>

#include "PlayWorld.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {

class Autoplay : public PlayWorld {
protected:
    std::string play(uint64_t seed) {
        engine().random().seed(seed);
        std::ostringstream out;
        EXPECT_EQ(volley::runAutoplay(engine(), 2, out), 0);
        std::string text = out.str();
        // Everything but the wall clock must replay.
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) kept += line.substr(0, line.find(" wall_seconds=")) + "\n";
        return kept;
    }
};

TEST_F(Autoplay, ASeedReplaysTheSameGamesToGameOver) {
    volley::registerGame(engine());
    const std::string first = play(11);
    EXPECT_EQ(play(11), first);
    EXPECT_NE(first.find("autoplay game=1 turn="), std::string::npos);
    EXPECT_NE(first.find("autoplay game=2 turn="), std::string::npos);
    EXPECT_TRUE(game().isGameOver);
    // A game lasts at least until the first row reaches the bottom.
    EXPECT_GE(game().turnCount, static_cast<int>(board().transfomY.size()));
}

TEST(AutoplayLine, PrintsEveryFieldInOrder) {
    volley::AutoplayResult r{3, 41, 3170, 38, 105, 149.84, 0.3521};
    EXPECT_EQ(volley::autoplayLine(r),
              "autoplay game=3 turn=41 score=3170 balls=38 bricks=105 game_seconds=149.8 wall_seconds=0.352");
}

}  // namespace testing_support
