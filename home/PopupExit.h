#pragma once
// "Quit the game?": the okay button quits once; the back key or cancel closes it.
#include "home/PopupBase.h"

namespace volley {

class PopupExit : public PopupBase {
public:
    bool isQuit = false;

    void Click_Okay();
    void update() override;
};

}  // namespace volley
