#pragma once
// The rocket item: the HUD button that charges over finished turns, the overlay that
// picks a column, and the pooled rocket that flies up the column breaking blocks.
#include <vector>

#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class Image;
class ParticleSystem;
class Rigidbody2D;
class SceneObject;
class Transform;
class Collider2D;
}  // namespace engine

namespace volley {

class ButtonRocket : public engine::Component {
public:
    bool isRocketReady = false;
    engine::SceneObject* rocketArea = nullptr;
    float reloadCount = 0;
    float reloadMaxCount = 25;
    engine::Image* rocketFiilAmount = nullptr;  // its first child is the ready marker
    std::vector<engine::Transform*> rokectShotPos;
    engine::ParticleSystem* fxRocketOn = nullptr;
    engine::Image* imageRocket = nullptr;
    engine::SceneObject* buttonClose = nullptr;

    float ReloadCount() const { return reloadCount; }
    void ReloadCount(float v) { reloadCount = v; }
    float ReloadMaxCount() const { return reloadMaxCount; }
    void ReloadMaxCount(float v) { reloadMaxCount = v; }

    void CheckRocketCoolTime();
    void SetFillAmount();
    void Reload();
    void Click_Rocket();
    void Cancel();
    void Click_Rocket_Area(int num);

    // The rocket of the latest launch (null when the pool gave none).
    engine::SceneObject* lastRocket() const { return lastRocket_; }

private:
    void showPlayControls(bool on);
    engine::SceneObject* readyMarker() const;

    engine::SceneObject* lastRocket_ = nullptr;
};

// The column-choice overlay: a pulsing backdrop and a wave of arrows running upward.
class RocketArea : public engine::Component {
public:
    std::vector<engine::Image*> arrow;
    engine::Image* backImage = nullptr;

    void onEnable() override;
    void onDisable() override;

private:
    engine::Co ArrowWaveCo();
};

class Roket : public engine::Component {
public:
    static constexpr float kLife = 3.0f;
    static constexpr float kImpulse = 18.0f;

    engine::Rigidbody2D* rb = nullptr;
    bool isDestory = false;

    void SetRoket();
    void onTriggerEnter2D(engine::Collider2D& other) override;

private:
    engine::Co LifeCo();
};

}  // namespace volley
