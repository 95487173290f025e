#pragma once
// Play on the home screen: a new game at once, or, when the last game reached turn
// 20, the offer to resume it at half its turn and score for 1 gem.
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class PanelStart : public engine::Component {
public:
    static constexpr int kResumeTurn = 20;
    static constexpr int kResumeGems = 1;

    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Text* textTurnScore = nullptr;
    engine::Image* replayLight = nullptr;
    engine::SceneObject* iconAds = nullptr;
    engine::SceneObject* icongem = nullptr;
    bool isClick = false;

    // What a resume starts from: half the saved values, truncated.
    static int OfferTurn();
    static int OfferScore();

    void UIReset();
    void SetPanelStart();
    void Click_Play();
    void Click_Replay();
    // Pays for the resume and starts it; false (nothing stored) when the save failed.
    bool RePlay();
    void Close();
};

}  // namespace volley
