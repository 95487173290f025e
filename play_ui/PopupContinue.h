#pragma once
// The continue offer at a game over: the turn reached, the score counted up, a
// continue for one gem, and after a moment the way out to the result screen.
#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class PopupContinue : public engine::Component {
public:
    static constexpr int kPrice = 1;

    engine::Text* textScore = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::SceneObject* btnNoThanks = nullptr;
    engine::SceneObject* popupBg = nullptr;
    engine::SceneObject* iconAds = nullptr;
    engine::SceneObject* icongem = nullptr;
    engine::Text* textTurn = nullptr;

    void UIReset();
    void Open();
    void Close();
    void Click_Continue();
    void Click_NoThanks();
    // The back key: "No Thanks" once it is offered, nothing before.
    void Back();

    bool isOpen() const { return isOpen_; }

    bool isCounting() const { return isCounting_; }
    int countedScore() const { return count_; }

private:
    engine::Co ScoreCo();

    bool isCounting_ = false;
    bool isOpen_ = false;
    bool noThanksOffered_ = false;
    int count_ = 0;
};

}  // namespace volley
