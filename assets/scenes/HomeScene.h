#pragma once
// The home controller, for now just the hub's play button: the home screens build
// on it later.
#include "app/CtrBase.h"

namespace volley {

class CtrHome : public CtrBase {
public:
    // Replaces the base start step: the home refreshes the currency and starts its music.
    void start() override;
    void ClickPlay();
};

}  // namespace volley
