#pragma once
// The splash screen: shows the studio logo, creates the scene manager, then opens
// the title 3.2 s after it starts. As the logo goes, the loading indicator the title
// shows comes, so the screen is never the bare background while the title loads.
#include "app/CtrBase.h"

namespace engine {
class Image;
}

namespace volley {

class LoadingAnim;

class CtrSplash : public CtrBase {
public:
    engine::Image* imageZandrel = nullptr;
    LoadingAnim* loadingAnim = nullptr;

    // Hides the logo; unlike other controllers it does not register as the current one.
    void awake() override;
    void start() override;

private:
    engine::Co SplashCo();
};

}  // namespace volley
