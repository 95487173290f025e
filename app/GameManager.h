#pragma once
// Start-up manager: applies the device settings each time a scene controller runs the
// base start step.
#include "app/Singleton.h"

namespace volley {

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* kTypeName = "GameManager";

    void Initialized();
    // 60 fps, one finger, a return-reminders component, no sleep, the country code.
    void SetSystem();
    void LogIN();
};

// Starts the ad mediation when placed in a scene. Nothing asks for its Instance.
class ADManager : public Singleton<ADManager> {
public:
    static constexpr const char* kTypeName = "ADManager";
    void start() override;
};

// Keeps its object across scene loads.
class DontDestroy : public engine::Component {
public:
    void awake() override;
};

}  // namespace volley
