/*
 * Simulates and draws one effect's particles, packed at the front of a fixed array. play() or a
 * looping simulate() calls emit(), which fills slots through spawnOne() until the array is full;
 * simulate() ages and moves the live ones and drops the expired. drawWorld() only reads that
 * state, so drawing twice gives the same picture. The effects share a seed counter, read at
 * construction.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/WorldDraw.h"

namespace engine {

namespace {
uint64_t g_seedCounter = 0x9E3779B97F4A7C15ull;
}

ParticleSystem::ParticleSystem() : ParticleSystem(Settings{}) {}

ParticleSystem::ParticleSystem(const Settings& settings) {
    g_seedCounter += 0x9E3779B97F4A7C15ull;
    // The lowest bit is set because a xorshift state of zero would stay zero.
    rng_ = g_seedCounter | 1;
    setSettings(settings);
}

void ParticleSystem::setSettings(const Settings& settings) {
    settings_ = settings;
    // A negative count would turn into a huge size in the cast below.
    settings_.maxParticles = std::max(0, settings_.maxParticles);
    particles_.resize(static_cast<size_t>(settings_.maxParticles));
    alive_ = std::min(alive_, settings_.maxParticles);
}

float ParticleSystem::random01() {
    // xorshift64*: cheap, and private to this effect.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t v = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(v >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::play() {
    playing_ = true;
    emitDebt_ = 0;
    if (!settings_.looping) emit(settings_.burstCount);
}

void ParticleSystem::stop() {
    playing_ = false;
    emitDebt_ = 0;
}

void ParticleSystem::clear() { alive_ = 0; }

void ParticleSystem::emit(int count) {
    // What does not fit is dropped: with 60 of 64 alive, emit(16) adds 4.
    for (int i = 0; i < count && alive_ < settings_.maxParticles; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
    const Settings& s = settings_;
    Particle& p = particles_[static_cast<size_t>(alive_++)];
    p.position = object().activeInHierarchy() ? transform().position().xy() : Vec2{};
    Vec2 up = transform().up();
    // An up of (0, 1) gives 90 degrees, so a spread of 60 yields angles from 60 to 120.
    float baseDeg = std::atan2(up.y, up.x) * kRad2Deg;
    float angle = (baseDeg + (random01() - 0.5f) * s.spreadAngle) * kDeg2Rad;
    float speed = lerp(s.startSpeed.min, s.startSpeed.max, random01());
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    // The floor keeps the division by lifetime in drawWorld() away from zero.
    p.lifetime = std::max(lerp(s.lifetime.min, s.lifetime.max, random01()), 1e-3f);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (int i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle moves into this slot, so i stays put and that particle is
            // still stepped in this pass.
            p = particles_[static_cast<size_t>(--alive_)];  // swap-remove
            continue;
        }
        p.velocity += settings_.gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_ && settings_.looping) {
        emitDebt_ += settings_.emissionRate * dt;
        // Whole particles are emitted and the fraction carried over: at 20 per second and steps of
        // 0.02 the debt runs 0.4, 0.8, 1.2, which emits one and keeps 0.2.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
    }
    // A burst counts as playing until its last particle has expired.
    if (playing_ && !settings_.looping && alive_ == 0) playing_ = false;
}

void ParticleSystem::start() {
    if (settings_.playOnStart) play();
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
    if (playing_ || alive_ > 0) object().engine().demand().withinGameTime(0, Time::timeScale());
}

void ParticleSystem::drawWorld(Renderer& renderer, const Camera& /*camera*/, const WorldView& view) {
    if (!visible_) return;
    const Settings& s = settings_;
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        float t = p.age / p.lifetime;
        float size = lerp(s.startSize, s.endSize, t);
        if (size <= 0) continue;
        Color c{lerp(s.startColor.r, s.endColor.r, t), lerp(s.startColor.g, s.endColor.g, t),
                lerp(s.startColor.b, s.endColor.b, t), lerp(s.startColor.a, s.endColor.a, t)};
        drawWorldDot(renderer, view, sprite_.get(), size, p.position, c);
    }
}

}  // namespace engine
