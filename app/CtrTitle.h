#pragma once
// The title screen: its loading indicator spins for 2 s, and on until the game's files
// are all in (the page's come while it plays), then the home opens.
#include "app/CtrBase.h"

namespace volley {

class LoadingAnim;

class CtrTitle : public CtrBase {
public:
    LoadingAnim* loadingAnim = nullptr;

    void start() override;

private:
    engine::Co TitleCo();
};

}  // namespace volley
