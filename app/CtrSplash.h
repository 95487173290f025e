#pragma once
// The splash screen: shows the studio logo, creates the scene manager, then opens
// the title 3.2 s after it starts.
#include "app/CtrBase.h"

namespace engine {
class Image;
}

namespace volley {

class CtrSplash : public CtrBase {
public:
    engine::Image* imageZandrel = nullptr;

    // Hides the logo; unlike other controllers it does not register as the current one.
    void awake() override;
    void start() override;

private:
    engine::Co SplashCo();
};

}  // namespace volley
