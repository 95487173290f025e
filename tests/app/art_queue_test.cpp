// The splash shows before most of the art is drawn: the rest is drawn a set a frame
// once it is up, or all at once when a sprite of it is asked for first.
#include <gtest/gtest.h>

#include "app/Data.h"
#include "assets/GameAssets.h"
#include "platform/art/SpriteLibrary.h"
#include "support/game/GameWorld.h"

namespace {

class ArtQueue : public testing_support::GameWorld {
protected:
    engine::SpriteLibrary& library() { return engine::SpriteLibrary::shared(); }
    void SetUp() override {
        GameWorld::SetUp();
        library().clear();  // an earlier test's engine filled it
        volley::registerGame(engine());
    }
};

TEST_F(ArtQueue, TheSplashComesFirstAndTheRestFollowsASetAFrame) {
    const size_t atStart = library().size();
    EXPECT_GT(atStart, 0u) << "the splash's own art is there at once";
    engine().scenes().loadScene(volley::Data::scene_splash);
    frames(20);
    EXPECT_EQ(library().size(), atStart) << "nothing more while the logo fades in";
    size_t last = atStart;
    int grew = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        if (library().size() > last) ++grew;
        last = library().size();
    }
    EXPECT_GE(grew, 5) << "one set a frame, not all in one";
    ASSERT_NE(library().get("result_card"), nullptr);
    EXPECT_NE(library().get("play_pause"), nullptr);
}

TEST_F(ArtQueue, AskingForALaterSpriteDrawsWhatWaitsAtOnce) {
    const size_t atStart = library().size();
    EXPECT_NE(library().get("play_pause"), nullptr);
    EXPECT_NE(library().get("result_card"), nullptr);
    EXPECT_GT(library().size(), atStart);
}

TEST_F(ArtQueue, AScenePutTogetherEarlyHasAllItsArt) {
    ASSERT_TRUE(engine().scenes().loadScene(volley::Data::scene_play));
    EXPECT_NE(library().get("result_card"), nullptr) << "every waiting set was drawn for the play scene";
    EXPECT_FALSE(log.contains("no sprite named"));
}

}  // namespace
