#include "app/SoundManager.h"

#include "app/Data.h"
#include "app/SoundList.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"

namespace volley {

namespace {
constexpr float kBgmFade = 0.1f;

engine::Tween fadeVolume(engine::AudioSource* source, float to) {
    return engine::Engine::current()
        .tweens()
        .toFloat(
            source, &source->object(), [source] { return source->volume(); },
            [source](float v) { source->setVolume(v); }, to, kBgmFade)
        .setUpdate(true);
}
}  // namespace

namespace {
void (*clipSource)(std::string_view) = nullptr;
void (*clipPreparer)(std::string_view) = nullptr;
}  // namespace

void SoundManager::SetClipSource(void (*ensure)(std::string_view), void (*prepare)(std::string_view)) {
    clipSource = ensure;
    clipPreparer = prepare;
}

void SoundManager::PrepareClip(std::string_view name) {
    if (clipPreparer) clipPreparer(name);
}

engine::AudioClip* SoundManager::LoadClip(std::string_view name) {
    SoundManager* self = Instance();
    if (self) {
        auto it = self->clips_.find(name);
        if (it != self->clips_.end()) return it->second;
    }
    if (clipSource) clipSource(name);
    std::string path(Data::path_sound);
    path += name;
    engine::AudioClip* clip = engine::Engine::current().resources().load<engine::AudioClip>(path);
    // Only found clips are kept: one still being made is looked up again.
    if (self && clip) self->clips_.emplace(name, clip);
    return clip;
}

void SoundManager::PrepareEffects() {
    for (const std::string& name : SoundList::AllClipNames())
        if (engine::AudioClip* clip = LoadClip(name))
            activeEffect->prepare(*clip);  // the loop source is on the same object: one name for both
}

void SoundManager::awake() {
    activeEffectLoop = object().addComponent<engine::AudioSource>();
    activeEffect = object().addComponent<engine::AudioSource>();
    activeBGM = object().addComponent<engine::AudioSource>();
    for (auto* s : {activeEffectLoop, activeEffect, activeBGM}) s->setPlayOnAwake(false);
    // Already here, not only at start: the first sound may be asked for in the very
    // call that creates the manager, and a muted player must not hear it.
    start();
}

void SoundManager::start() {
    activeBGM->setVolume(Data::VolumeMusic());
    activeEffect->setVolume(Data::VolumeEffect());
    // A muted player must not hear the count-up loop either.
    activeEffectLoop->setVolume(Data::VolumeEffect());
}

void SoundManager::PlayEffect(std::string_view effect) {
    activeEffect->setLoop(false);
    activeEffect->setPlayOnAwake(false);
    if (auto* clip = LoadClip(effect)) activeEffect->playOneShot(clip);
}

void playEffect(std::string_view name) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(name);
}

void SoundManager::PlayEffectLoop(std::string_view soundName) {
    activeEffectLoop->setLoop(true);
    activeEffectLoop->setClip(LoadClip(soundName));
    activeEffectLoop->play();
}

void SoundManager::StopEffectLoop() {
    if (activeEffectLoop) activeEffectLoop->stop();
}

void SoundManager::PlayBGM(const std::string& music, bool isLoop) {
    if (engine::AudioClip* current = activeBGM->clip()) {
        // The same music carries on; paused at a game over, it plays again (a new game
        // after a game over would otherwise be silent).
        if (current->name() == music) {
            if (activeBGM->isPaused()) ResumeBGM();
            return;
        }
        engine::AudioSource* bgm = activeBGM;
        fadeVolume(bgm, 0).onComplete([this, bgm, music, isLoop] {
            bgm->stop();
            bgm->setClip(nullptr);
            PlayBGM(music, isLoop);
        });
        return;
    }
    activeBGM->setLoop(isLoop);
    // The stored music volume, so that switching tracks keeps the player's setting.
    activeBGM->setVolume(Data::VolumeMusic());
    activeBGM->setClip(LoadClip(music));
    activeBGM->play();
}

void SoundManager::PauseBGM() {
    if (!activeBGM->clip()) return;
    engine::Engine::current().tweens().kill(activeBGM);
    fadeVolume(activeBGM, 0);
    activeBGM->pause();
}

void SoundManager::ResumeBGM() {
    if (!activeBGM->clip()) return;
    if (activeBGM->isPaused())
        activeBGM->unPause();
    else
        activeBGM->play();
    engine::Engine::current().tweens().kill(activeBGM);
    fadeVolume(activeBGM, Data::VolumeMusic());
}

void SoundManager::SetBgmVolume() { activeBGM->setVolume(Data::VolumeMusic()); }

void SoundManager::SetEffectVolume() {
    activeEffect->setVolume(Data::VolumeEffect());
    activeEffectLoop->setVolume(Data::VolumeEffect());
}

}  // namespace volley
