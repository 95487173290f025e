/*
 * Carries the game from scene to scene and keeps one common UI through all of them. LoadScene
 * takes one request at a time and runs LoadSceneCo, which waits for the engine's load, refreshes
 * sceneType, ties the canvas to the new camera and opens input again. isLoadScene guards that
 * whole stretch, so each way out of the coroutine has to clear it. The camera flash sounds run as
 * coroutines beside this, and a finished load ends the looping one.
 */
#include "app/PlayManager.h"

#include "app/CtrBase.h"

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "platform/base/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/services/PlatformLogin.h"
#include "platform/ui/Canvas.h"
#include "pool/PoolManager.h"

namespace volley {

void PlayManager::awake() {
    SceneCheck();
    // The copy is made once and hangs under this object. Without the prefab commonUI stays null,
    // which IsTouch and attachCanvasToCamera allow for.
    if (commonUI) return;
    engine::Engine& e = object().engine();
    const engine::Prefab* prefab = e.resources().prefab("CommonUI");
    if (!prefab) {
        engine::Log::error("PlayManager: the resource \"CommonUI\" is not registered");
        return;
    }
    engine::SceneObject* copy = e.instantiate(*prefab, {}, 0, nullptr);
    commonUI = copy->getComponent<CommonUI>();
    copy->setParent(&object(), false);
    attachCanvasToCamera();
}

CtrBase* PlayManager::currentBase() const { return object().engine().one<CtrBase>(); }

void PlayManager::attachCanvasToCamera() {
    if (commonUI && commonUI->canvas) commonUI->canvas->setWorldCamera(engine::Camera::main());
}

// A scene with another name leaves sceneType as it was, None at first.
void PlayManager::SceneCheck() {
    const std::string& name = object().engine().scenes().activeSceneName();
    if (name == Data::scene_home)
        sceneType = SceneType::Home;
    else if (name == Data::scene_play)
        sceneType = SceneType::Play;
    else if (name == Data::scene_result)
        sceneType = SceneType::Result;
}

std::string PlayManager::GetSceneName() {
    engine::SceneManager& scenes = object().engine().scenes();
    scene = scenes.activeScene();
    return scenes.activeSceneName();
}

void PlayManager::IsTouch(bool value) {
    if (commonUI && commonUI->eventSystem) commonUI->eventSystem->setActive(value);
}

void PlayManager::LoadScene(const std::string& sceneName, bool /*isRefresh*/) {
    if (isLoadScene) return;
    // Set before the coroutine starts, so a second call in the same frame is already ignored.
    isLoadScene = true;
    engine::Time::setTimeScale(1);
    startCo(LoadSceneCo(sceneName));
}

// Once a run, at the first screen after saving stopped working: the player would otherwise
// play on and lose everything without a word.
void PlayManager::tellIfNotSaving() {
    if (toldNotSaving_ || !object().engine().store().savesFailing()) return;
    toldNotSaving_ = true;
    showToast(kNotSavingText, 3.0f);
}

engine::Co PlayManager::LoadSceneCo(std::string sceneName) {
    PoolManager::DestroyAllInactive(false);
    engine::SceneManager& scenes = object().engine().scenes();
    loading_ = scenes.loadSceneAsync(sceneName);
    if (!loading_) {
        // An unknown scene must not leave every later load ignored.
        engine::Log::error("PlayManager: no scene named \"" + sceneName + "\"");
        isLoadScene = false;
        IsTouch(true);
        co_return;
    }
    while (!loading_->isDone()) {
        // Activation is held back while progress is below 0.9. From 0.9 on, one frame passes
        // before activation is allowed and another before isDone is asked again, so the loop gives
        // the engine a frame on each path.
        if (loading_->progress() < 0.9f) {
            loading_->allowSceneActivation = false;
            co_await engine::nextFrame();
        } else {
            co_await engine::nextFrame();
            loading_->allowSceneActivation = true;
            co_await engine::nextFrame();
        }
    }
    loading_.reset();
    SceneCheck();
    // Clearing the flag alone would leave the loop asleep for up to 0.3 s, and a new
    // CameraSoundLoop in that time would set the flag again and wake two loops. Stopping it by its
    // handle rules that out.
    if (cameraLoopRunning()) {
        isCameraSound = false;
        stopCo(cameraLoop_);
        cameraLoop_ = {};
    }
    isLoadScene = false;
    engine::Time::setTimeScale(1);
    attachCanvasToCamera();
    IsTouch(true);
    tellIfNotSaving();
    // The common UI starts once (in the splash); each home scene still gets its
    // preloaded flight icons.
    if (sceneType == SceneType::Home && commonUI && commonUI->_GetItem) {
        if (commonUI->_GetItem->_itemCoin) commonUI->_GetItem->_itemCoin->PreparePool();
        if (commonUI->_GetItem->_itemGem) commonUI->_GetItem->_itemGem->PreparePool();
    }
}

void PlayManager::CameraSound() { startCo(CameraSoundCo()); }

void PlayManager::PrepareCameraSound() {
    engine::reserveFrames(1, [this] { return CameraSoundCo(); });
}

engine::Co PlayManager::CameraSoundCo() {
    // A wait follows each sound, the last one too, so the five waits add up to between 0.5 and 1.5
    // s.
    for (int i = 0; i < 5; ++i) {
        playEffect(SoundList::sound_gameover_sfx_cameraflash());
        co_await engine::wait(engine::Random::effects().rangeFloat(0.1f, 0.3f));
    }
}

void PlayManager::CameraSoundLoop() {
    // The loop tests this flag before its first sound, so it must be true before the start. An
    // earlier loop is stopped, since cameraLoop_ can hold only one.
    isCameraSound = true;
    if (cameraLoopRunning()) stopCo(cameraLoop_);
    cameraLoop_ = startCo(CameraSoundLoopCo());
}

bool PlayManager::cameraLoopRunning() const {
    return cameraLoop_.running();
}

engine::Co PlayManager::CameraSoundLoopCo() {
    while (isCameraSound) {
        playEffect(SoundList::sound_gameover_sfx_cameraflash());
        co_await engine::wait(engine::Random::effects().rangeFloat(0.1f, 0.3f));
    }
}

void PlayManager::ShowLeaderboardUI() {
    auto* login = object().engine().subsystem<engine::PlatformLogin>();
    if (!login) return;
    if (login->isAuthenticated()) {
        login->showLeaderboardUI();
        return;
    }
    // The board opens from the answer once sign-in succeeds; a failed sign-in shows nothing here.
    login->authenticate([login](bool success) {
        if (success) login->showLeaderboardUI();
    });
}

}  // namespace volley
