#pragma once
// A scene's own loading indicator: a fading panel with a spinning image, on real time.
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

namespace volley {

class LoadingAnim : public engine::Component {
public:
    engine::CanvasGroup* canvasGroupLoading = nullptr;
    engine::Transform* loading = nullptr;

    void SetLoading(bool value);

    // Shared with the common UI's indicator.
    static void Show(engine::CanvasGroup* group, engine::Transform* spinner);
    static void Hide(engine::CanvasGroup* group, engine::Transform* spinner);
};

}  // namespace volley
