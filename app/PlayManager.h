#pragma once
// The scene manager and the record of the running game. It survives scene loads;
// every change of scene after the title goes through LoadScene.
#include <memory>
#include <string>

#include "app/Singleton.h"
#include "platform/core/Co.h"

namespace engine {
class AsyncOperation;
class Scene;
}  // namespace engine

namespace volley {

class CommonUI;
class CtrBase;
class PanelBase;

enum class SceneType { None = 0, Home = 1, Play = 2, Result = 3 };

class PlayManager : public Singleton<PlayManager> {
public:
    static constexpr const char* kTypeName = "PlayManager";
    static constexpr const char* kNotSavingText = "Progress cannot be saved on this device.";

    // --- game record ---
    SceneType sceneType = SceneType::None;
    bool isLoadScene = false;
    int score = 0;
    int turn = 0;
    bool isSaveGameStart = false;
    bool isFade = false;
    int countPlay = 0;
    int countBreakeBrick = 0;
    int countAllClear = 0;
    int countLuckyBonus = 0;
    int countHighestCombo = 0;
    bool isPopupOn = false;
    PanelBase* panelBase = nullptr;
    CommonUI* commonUI = nullptr;
    engine::Scene* scene = nullptr;
    bool isCameraSound = false;
    // The result screen comes back after a watch: the game's result is stored already,
    // and is shown again without paying.
    bool resultShownAgain = false;

    // Ignored while a load runs. isRefresh is accepted and not consulted.
    void LoadScene(const std::string& sceneName, bool isRefresh = false);
    void SceneCheck();
    std::string GetSceneName();
    // false blocks every UI input by switching off the common UI's event system.
    void IsTouch(bool value);
    // The loaded scene's controller, if it has one.
    CtrBase* currentBase() const;

    // Five camera flashes at random intervals.
    void CameraSound();
    // Camera flashes until the next scene load finishes.
    void CameraSoundLoop();
    bool cameraLoopRunning() const;
    // The flashes' sequence, made before play so the first lucky show allocates nothing.
    void PrepareCameraSound();
    void ShowLeaderboardUI();

    void awake() override;

private:
    engine::Co LoadSceneCo(std::string sceneName);
    engine::Co CameraSoundCo();
    engine::Co CameraSoundLoopCo();
    void attachCanvasToCamera();
    void tellIfNotSaving();

    bool toldNotSaving_ = false;
    engine::CoHandle cameraLoop_;
    std::shared_ptr<engine::AsyncOperation> loading_;
};

}  // namespace volley
