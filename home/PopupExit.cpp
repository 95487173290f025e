#include "home/PopupExit.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/base/Log.h"

namespace volley {

void PopupExit::Click_Okay() {
    if (isQuit) return;
    isQuit = true;
    engine::Application::quit();
    engine::Log::info("Quit");
}

void PopupExit::update() {
    if (!engine::Input::backKeyDown()) return;
    // The press is spent here, so the home cannot answer it with a new exit popup.
    engine::Input::useBackKey();
    Close();
}

}  // namespace volley
