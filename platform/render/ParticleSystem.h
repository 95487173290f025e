#pragma once
// A small particle effect on game time: a burst of N particles on play(), or a
// looping emission at a rate per second. Particles fly from the object's position
// within a spread angle around its up direction, with size and colour interpolated
// over their life and optional gravity. Particles live in a fixed array sized by
// maxParticles, so a running effect allocates nothing; at time scale 0 it freezes.
// It has its own random source so effects never disturb the game's seeded one.
#include <cstdint>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace engine {

struct FloatRange {
    float min = 0;
    float max = 0;
};

class ParticleSystem : public WorldDrawable {
public:
    struct Settings {
        int maxParticles = 64;
        bool looping = false;
        int burstCount = 16;            // emitted at play() when not looping
        float emissionRate = 20;        // per second while looping
        FloatRange lifetime{0.5f, 0.8f};
        FloatRange startSpeed{2, 4};    // world units per second
        float spreadAngle = 360;        // degrees, centred on the object's up
        float startSize = 0.2f;         // world units
        float endSize = 0;
        Color startColor = Color::white();
        Color endColor = Color::white().withAlpha(0);
        Vec2 gravity{0, 0};             // world units per second squared
        bool playOnStart = false;
    };
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age;
        float lifetime;
    };

    ParticleSystem();
    explicit ParticleSystem(const Settings& settings);

    const Settings& settings() const { return settings_; }
    // Resizes the particle array when maxParticles changes; live particles are kept up to it.
    void setSettings(const Settings& settings);
    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }  // null: plain squares

    void play();   // restarts emission; a burst is emitted now
    void stop();   // no more emission; live particles play out
    void clear();  // removes every live particle
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Render switch (show/hide) that leaves the simulation running.
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool isVisible() const { return visible_; }

    int aliveCount() const { return alive_; }
    const Particle& particle(int index) const { return particles_[static_cast<size_t>(index)]; }
    void seed(uint64_t s) { rng_ = s ? s : 1; }

    // Advances by `dt` seconds of game time (update() passes Time::deltaTime()).
    void simulate(float dt);

    void start() override;
    void update() override;
    void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) override;

private:
    float random01();
    void spawnOne();

    Settings settings_;
    SpriteRef sprite_;
    std::vector<Particle> particles_;  // [0, alive_) are live
    int alive_ = 0;
    bool playing_ = false;
    bool visible_ = true;
    float emitDebt_ = 0;
    uint64_t rng_;
};

}  // namespace engine
