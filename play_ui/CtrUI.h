#pragma once
// The play scene's HUD: turn, score and ball count, the score count-up, the recall
// and fast-forward buttons, the camera fit, and the way in for the all-clear and
// lucky bonuses.
#include <string>
#include <vector>

#include "app/CtrBase.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/core/SceneInstance.h"

namespace engine {
class Camera;
class SceneObject;
class Text;
class TextMesh;
class Transform;
}  // namespace engine

namespace volley {

class ButtonRocket;
class ComboEffectText;
class PopupPause;
class PopupContinue;

class CtrUI : public CtrBase, public engine::SceneInstance<CtrUI> {
public:
    PopupPause* _PopupPause = nullptr;
    PopupContinue* _PopupContinue = nullptr;
    engine::TextMesh* textBallCount = nullptr;
    engine::SceneObject* btnReturnBall = nullptr;
    // The fast-forward button of a long volley and its speed label.
    engine::SceneObject* btnFastForward = nullptr;
    engine::Text* textFastForward = nullptr;
    engine::Text* textTurn = nullptr;
    engine::Text* textScore = nullptr;
    std::vector<engine::SpriteRef> spriteCombo;
    ComboEffectText* _ComboEffectText = nullptr;
    ButtonRocket* _ButtonRocket = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Transform* backdrop = nullptr;  // the play backdrop, kept behind the camera
    float screenTopY = 0;                   // the world y of the screen's top edge
    bool isLucky = false;
    bool isScoreAnim = false;
    // The volley's speed (the time scale while not paused): 1 to kFastForwardMax.
    int fastForwardSpeed = 1;
    static constexpr int kFastForwardMax = 3;
    // Where the ball-count label may stand, in world x: between the rocket button and
    // the recall button, or the fast-forward button while that shows (set by the
    // scene).
    float ballCountMinX = -1e9f;
    float ballCountMaxX = 1e9f;
    float ballCountFastForwardMaxX = 1e9f;

    void awake() override;
    void update() override;

    void SetTurn(int num);
    void SetBallCount(int ballCount);
    // The ball-count label goes under the launcher at x, as near as it can stay clear
    // of the buttons with its text.
    void PlaceBallCount(float x);
    void AddScore(int num);
    void SetReturnBallButton(bool value);
    // The recall button: the player's recall, which a replay keeps.
    void Click_ReturnBall();
    // Calls the volley back unless it has been already; false when it had.
    bool RecallBalls();
    // Shows the fast-forward button with its pop-in, or hides it at once and puts the
    // volley back to 1x.
    void SetFastForwardButton(bool value);
    void Click_FastForward();
    bool fastForwardShown() const { return fastForwardShown_; }
    void Click_Pause();
    // The time scale for the volley's speed (a watcher's speed on top while watching).
    void ApplySpeed();
    void AllClear();
    void LuckyBonus();
    void NextTurnReady();
    // Fits the camera to the frame's shape; done again whenever the frame changes size.
    void SetResolutionScreen();

    // The continue offer, when the scene holds the popup.
    void OpenContinuePopup();
    void CloseContinuePopup();

    int shownScore() const { return scoreValue_; }

private:
    void KeepBallCountClear();

    float ballCountX_ = 0;
    int fittedWidth_ = 0, fittedHeight_ = 0;  // the frame the camera was last fitted to
    int scoreValue_ = 0;
    bool fastForwardShown_ = false;
    engine::Tween scoreTween_;
};

// The orthographic size that keeps 7.2 units of world across a screen (the design's
// 6.4 on a 9:16 screen and any wider one).
float orthographicSizeFor(int screenWidth, int screenHeight);

// The fast-forward button's label for a speed: "2×".
std::string speedLabel(int speed);

}  // namespace volley
