#pragma once
// A headless game engine with the app frame registered: sounds, the "CommonUI"
// resource and the splash/title/home scenes (art is left out: images fall back to
// plain colour), plus two bare scenes "A" and "B" to move between.
#include <string>

#include "app/CommonUI.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "assets/prefabs/CommonUIPrefab.h"
#include "assets/scenes/AppScenes.h"
#include "assets/sounds/GameSounds.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "support/game/GameWorld.h"

namespace app_testing {

class AppWorld : public testing_support::GameWorld {
protected:
    AppWorld() {
        volley::registerGameSounds(engine());
        volley::registerCommonUI(engine());
        volley::registerAppScenes(engine());
        engine().scenes().registerScene("A", [this](engine::Scene&) { engine().createObject("InA"); });
        engine().scenes().registerScene("B", [this](engine::Scene&) { engine().createObject("InB"); });
        engine().scenes().loadScene("A");
    }

    volley::PlayManager& pm() { return *volley::PlayManager::Instance(); }
    volley::CommonUI& ui() { return *pm().commonUI; }
    volley::CoinGem& coinGem() { return *ui()._CoinGem; }
    std::string coinText() { return coinGem().textCoin->text(); }
    std::string gemText() { return coinGem().textGem->text(); }
    const std::string& sceneName() { return engine().scenes().activeSceneName(); }

    // Frames until no load runs (at most `limit`); the frames it took.
    int finishLoad(int limit = 60) {
        int n = 0;
        while (pm().isLoadScene && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace app_testing
