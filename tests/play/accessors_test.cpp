// Everything the game reaches without holding it, asked after each scene switch and in
// the middle of one: every answer is a live object of the running engine, or none.
// Under AddressSanitizer an answer left over from a scene that went fails at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayWorld.h"
#include "app/Data.h"
#include "app/GameManager.h"
#include "app/SoundManager.h"
#include "home/CtrHome.h"
#include "platform/audio/AudioSystem.h"
#include "platform/io/WebRequests.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/WorldInputArea.h"
#include "pool/CtrPool.h"

using namespace volley;

namespace {

class Accessors : public testing_support::PlayWorld {
protected:
    // A component answer must be alive and in one of this engine's scenes.
    void alive(const engine::Component* c, const char* what) {
        if (!c) return;
        EXPECT_FALSE(c->isDestroyed()) << what;
        EXPECT_EQ(&c->object().engine(), &engine()) << what;
    }
    void askEveryone(const std::string& where) {
        SCOPED_TRACE(where);
        alive(PlayManager::Instance(), "PlayManager");
        alive(GameManager::Instance(), "GameManager");
        alive(ADManager::Instance(), "ADManager");
        alive(SoundManager::Instance(), "SoundManager");
        alive(CtrGame::instance(), "CtrGame");
        alive(CtrBlock::instance(), "CtrBlock");
        alive(Player::instance(), "Player");
        alive(CtrUI::instance(), "CtrUI");
        alive(CtrPool::instance(), "CtrPool");
        alive(CtrHome::current(), "CtrHome");
        alive(PlayManager::Instance()->currentBase(), "the current controller");
        alive(engine::EventSystem::current(), "EventSystem");
        alive(engine::InputField::focused(), "the focused field");
        for (const engine::Canvas* c : engine::Canvas::enabledCanvases()) alive(c, "a canvas");
        for (const engine::WorldInputArea* a : engine::WorldInputArea::enabledAreas()) alive(a, "an input area");
        // The engine's own facilities are its subsystems, whatever the scene.
        EXPECT_EQ(engine::UiInput::current(), engine().subsystem<engine::UiInput>());
        EXPECT_EQ(engine::AudioSystem::current(), engine().subsystem<engine::AudioSystem>());
        EXPECT_EQ(engine::PhysicsWorld::current(), engine().subsystem<engine::PhysicsWorld>());
        EXPECT_EQ(engine::RenderSystem::current(), engine().subsystem<engine::RenderSystem>());
        EXPECT_EQ(engine::MainThreadQueue::current(), engine().subsystem<engine::MainThreadQueue>());
        EXPECT_EQ(engine::WebRequests::current(), engine().subsystem<engine::WebRequests>());
    }
    // Asks on every frame of the load, the frames the old scene is going among them.
    void switchTo(const char* scene) {
        PlayManager::Instance()->LoadScene(scene);
        for (int i = 0; i < 120 && PlayManager::Instance()->isLoadScene; ++i) {
            frames(1);
            askEveryone(std::string("loading ") + scene);
        }
        ASSERT_EQ(engine().scenes().activeSceneName(), scene);
        frames(2);
        askEveryone(scene);
    }
    template <class T> T* found() { return engine().findObjectOfType<T>(true); }
};

TEST_F(Accessors, EveryAccessorAnswersALiveObjectOrNoneAcrossSceneSwitches) {
    loadPlay();
    askEveryone("play");
    ASSERT_NE(CtrGame::instance(), nullptr);
    EXPECT_EQ(CtrHome::current(), nullptr);

    engine().store().setString("NickName", "");  // the home asks for a name in a field
    switchTo(Data::scene_home);
    EXPECT_EQ(CtrGame::instance(), nullptr);
    EXPECT_EQ(CtrUI::instance(), nullptr);
    ASSERT_NE(CtrHome::current(), nullptr);
    EXPECT_EQ(CtrHome::current(), found<CtrHome>());
    auto* field = found<engine::InputField>();
    ASSERT_NE(field, nullptr);
    field->select();
    EXPECT_EQ(engine::InputField::focused(), field);

    engine().scenes().registerScene("Start", [](engine::Scene&) {});
    switchTo("Start");  // a scene with no controller and no field
    EXPECT_EQ(CtrHome::current(), nullptr);
    EXPECT_EQ(PlayManager::Instance()->currentBase(), nullptr);
    EXPECT_EQ(engine::InputField::focused(), nullptr);

    switchTo(Data::scene_play);
    EXPECT_EQ(CtrGame::instance(), found<CtrGame>());
    EXPECT_EQ(Player::instance(), found<Player>());
    EXPECT_EQ(CtrPool::instance(), found<CtrPool>());
    ASSERT_TRUE(untilReady(5));
    askEveryone("play again");
}

}  // namespace
