#pragma once
// Base of the scene controllers. Creation registers the controller as the scene
// manager's current one; the start step applies the device settings. Controllers
// that need their own steps override awake/start (and may skip the base ones); one
// that overrides onDestroy calls the base one, which lets go of the current one.
#include "platform/core/Component.h"

namespace volley {

class CtrBase : public engine::Component {
public:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace volley
