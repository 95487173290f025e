#pragma once
// Base of the scene controllers. Creation registers the controller as the scene
// manager's current one; the start step applies the device settings. Controllers
// that need their own steps override awake/start (and may skip the base ones). The
// current one is the engine's one CtrBase, forgotten when it goes.
#include "platform/core/Component.h"

namespace volley {

class CtrBase : public engine::Component {
public:
    void awake() override;
    void start() override;
};

}  // namespace volley
