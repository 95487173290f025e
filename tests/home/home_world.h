#pragma once
// The app frame with the home scene, a stand-in play scene to leave to, and helpers
// to reach the home's pieces, press the back key and type into the focused field.
#include <algorithm>
#include <string>
#include <vector>

#include "../app/app_world.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "home/CtrHome.h"
#include "home/PanelStart.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"

namespace home_testing {

class HomeWorld : public app_testing::AppWorld {
protected:
    HomeWorld() {
        engine().scenes().registerScene(volley::Data::scene_play,
                                        [this](engine::Scene&) { engine().createObject("PlayStub"); });
    }

    // Loads the home with this stored nickname and lets it start.
    void loadHome(const std::string& nickname = "tester") {
        volley::GameData::NickName(nickname);
        engine().scenes().loadScene(volley::Data::scene_home);
        frames(2);
    }
    volley::CtrHome& home() { return *volley::CtrHome::current(); }
    engine::CanvasGroup& homeGroup() { return *home().canvasGroupHome; }
    volley::PanelStart& start() { return *home().panelStart; }
    bool exists(const std::string& name) { return engine().findObject(name) != nullptr; }
    // Live components of a type (popups on their way out at the frame's end excluded).
    template <class T> int countOf() {
        std::vector<T*> found;
        engine().findObjectsOfType<T>(found, true);
        return static_cast<int>(std::count_if(found.begin(), found.end(),
                                              [](T* t) { return !t->object().isDestroyed(); }));
    }

    // One press of the back key, held for the frame it went down in.
    void backKey() {
        engine().app().backKeyHeld = true;
        engine().app().backKeyDownThisFrame = true;
        frames(1);
        engine().app().backKeyHeld = false;
        frames(1);
    }
    // Each piece as typed on its own frame into the field being edited.
    void type(const std::vector<std::string>& pieces) {
        for (const std::string& p : pieces) {
            engine().textInput().typed = p;
            frames(1);
        }
    }
    engine::InputField* field() {
        engine::SceneObject* o = engine().findObject("textNickInput");
        return o ? o->getComponent<engine::InputField>() : nullptr;
    }
    std::string toast() { return ui().textToast->text(); }
    static int count(const std::vector<std::string>& sounds, const char* name) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
};

}  // namespace home_testing
