// The combo picture: its sound per level, its points and its time on screen.
#include "../play/PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collision2D.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "platform/render/SpriteRenderer.h"
#include "play_ui/ComboEffect.h"
#include "play_ui/TiltCamera.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace testing_support {

class Combo : public PlayWorld {};

TEST_F(Combo, EachLevelPaysTenTimesItselfWithItsOwnSound) {
    struct Case {
        int level;
        std::vector<std::string> sounds;  // clip name prefixes, in order
    };
    const std::string b = "sound_play_sfx_block";
    const Case cases[] = {
        {1, {b + "1_destory", b + "5_destory"}}, {2, {b + "2_destory"}}, {3, {b + "2_destory"}},
        {4, {b + "3_destory"}},                  {5, {b + "3_destory"}}, {6, {b + "4_destory"}},
        {7, {b + "4_destory"}},                  {8, {b + "5_destory"}}, {9, {b + "5_destory"}},
        {10, {b + "5_destory"}},
    };
    loadPlay();
    const engine::Prefab* templ = volley::CtrPool::instance()->pComboEffect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game().turnScore = 0;
        game().comboCount = c.level;
        soundsPlayed();
        engine::SceneObject* o = volley::PoolManager::Spawn(templ, {0, 2, 0});
        auto* fx = o->getComponent<volley::ComboEffect>();
        fx->SetCombo();
        EXPECT_EQ(game().turnScore, c.level * 10);
        EXPECT_EQ(fx->imageCombo->sprite(), hud().spriteCombo[static_cast<size_t>(c.level - 1)]);
        EXPECT_FLOAT_EQ(fx->imageCombo->transform().localScale().x, c.level + 0.5f);
        auto played = soundsPlayed();
        ASSERT_EQ(played.size(), c.sounds.size());
        for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i].rfind(c.sounds[i], 0), 0u) << played[i];
        EXPECT_TRUE(o->activeSelf());
        step(1.2f);
        EXPECT_FALSE(o->activeSelf()) << "back in its pool after its fade";
    }
    // Level 8 was the lucky one.
    EXPECT_TRUE(hud().isLucky);
}

}  // namespace testing_support

namespace testing_support {

// The shake: within its power of the camera's place while it runs, back home after.
TEST_F(Combo, ABreakShakesTheCameraByItsLevelThenItComesBack) {
    loadPlay();
    frames(2);
    volley::TiltCamera* tilt = game().tiltCamera;
    ASSERT_NE(tilt, nullptr);
    const engine::Vec3 home = tilt->transform().localPosition();
    EXPECT_EQ(home, tilt->initialPosition);

    game().comboCount = 3;
    volley::PoolManager::Spawn(volley::CtrPool::instance()->pComboEffect, {0, 2, 0})
        ->getComponent<volley::ComboEffect>()
        ->SetCombo();
    EXPECT_FLOAT_EQ(tilt->shakePower, 0.06f);
    float furthest = 0;
    for (int i = 0; i < 6; ++i) {  // 0.1 s: inside the 0.2 s shake
        frames(1);
        furthest = std::max(furthest, (tilt->transform().localPosition() - home).length());
    }
    EXPECT_GT(furthest, 0.0f);
    EXPECT_LE(furthest, 0.06f + 1e-5f);
    step(0.2f);
    EXPECT_FALSE(tilt->isShaking);
    EXPECT_EQ(tilt->transform().localPosition(), home);
}

}  // namespace testing_support

namespace testing_support {

// The best combo of a game is kept by the game record and stored as a record: a
// later, smaller combo leaves it.
TEST_F(Combo, TheHighestComboOfAGameIsStoredAndOnlyABetterOneReplacesIt) {
    for (int reached : {7, 3}) {
        loadPlay();
        volley::PlayManager* pm = volley::PlayManager::Instance();
        EXPECT_EQ(pm->countHighestCombo, 0);
        volley::BlockBase* block = nullptr;
        for (volley::BlockGroup* row : board().blockGroups)
            for (volley::BlockBase* b : row->blockBases)
                if (!block && b && b->blockHealth > 0) block = b;
        ASSERT_NE(block, nullptr);
        game().comboCount = reached - 1;
        block->blockHealth = 1;
        block->InDamage(engine::Collision2D{});  // the break that reaches the combo
        EXPECT_EQ(pm->countHighestCombo, reached);
        volley::GameData::SaveData();
    }
    EXPECT_EQ(volley::GameData::CountHighestCombo(), 7);
}

}  // namespace testing_support
