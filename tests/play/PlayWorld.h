#pragma once
// The real play scene in a headless game, with helpers to aim and fire through the
// pointer as a player does.
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/PlayManager.h"
#include "assets/GameAssets.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/store/MemoryStore.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play_ui/CtrUI.h"
#include "support/game/GameWorld.h"
#include "tools/autoplay/Autoplay.h"

namespace testing_support {

class PlayWorld : public GameWorld {
protected:
    void loadPlay(bool waitReady = true) {
        volley::registerGame(engine());
        ASSERT_TRUE(engine().scenes().loadScene("3_Play"));
        if (waitReady) {
            ASSERT_TRUE(untilReady(5));
        }
    }
    // A new player on an empty scene, as a seeded bot run starts: reached through the
    // scene manager, which also ends whatever the last result screen left running (its
    // camera flashes draw random numbers), on the same phase of the 0.02 s physics step
    // (a stall empties the step accumulator, wherever fast-forwarded volleys left it).
    // `stored` runs on the fresh store before the seed is set.
    void freshPlayer(uint64_t seed, void (*stored)() = nullptr) {
        if (!engine().scenes().hasScene("Start")) engine().scenes().registerScene("Start", [](engine::Scene&) {});
        volley::PlayManager* pm = volley::PlayManager::Instance();
        pm->LoadScene("Start");
        for (int i = 0; i < 60 && pm->isLoadScene; ++i) frames(1);
        engine().frame(1.0f);
        engine().setStore(std::make_unique<engine::MemoryStore>());
        if (stored) stored();
        engine().random().seed(seed);
    }
    volley::CtrGame& game() { return *volley::CtrGame::instance(); }
    volley::Player& player() { return *volley::Player::instance(); }
    volley::CtrBlock& board() { return *volley::CtrBlock::instance(); }
    volley::CtrUI& hud() { return *volley::CtrUI::instance(); }

    // Frames until the scene takes an aim (false after `seconds`).
    bool untilReady(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (!game().IsLock()) return true;
            frames(1);
        }
        return !game().IsLock();
    }
    // Frames until the volley is over and the next turn is ready.
    bool untilNextReady(float seconds) {
        for (int i = 0; i < 3; ++i) frames(1);
        return untilReady(seconds);
    }

    // Picture pixels of a world point.
    engine::Vec2 toPicture(engine::Vec2 world) {
        engine::Vec2 s = engine::Camera::main()->worldToScreenPoint({world.x, world.y, 0});
        const engine::Rect at = engine::screenToPicture(engine().app(), {s.x, s.y, 0, 0});
        return {at.x, at.y};
    }
    // A point `degrees` from straight up (positive to the left), 3 units from the pivot.
    engine::Vec2 aimPoint(float degrees, float reach = 3) {
        engine::Vec2 o = player().guideLine->transform().position().xy();
        float a = (degrees + 90) * engine::kDeg2Rad;
        return toPicture({o.x + std::cos(a) * reach, o.y + std::sin(a) * reach});
    }
    void press(float degrees) {
        down(pressPoint(degrees));
        frames(1);
    }
    void release(float degrees) {
        up(pressPoint(degrees));
        frames(1);
    }
    // Where a finger can press to aim that way: along the aim, as far as the screen holds.
    engine::Vec2 pressPoint(float degrees) {
        return volley::aimPressPoint(engine(), degrees).value_or(aimPoint(degrees));
    }
    void fire(float degrees) {
        press(degrees);
        release(degrees);
    }
};

}  // namespace testing_support
