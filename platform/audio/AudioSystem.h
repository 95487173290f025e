#pragma once
// The audio subsystem: owns the mixer for the run and gives it its clock each frame.
// The app adds one at start: engine.addSubsystem<AudioSystem>(mixer). Sources reach
// the mixer through AudioSystem::currentMixer(); without one they stay silent.
#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace engine {

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<Mixer> mixer);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system made last, while it exists; nullptr when none.
    static AudioSystem* current();
    static Mixer* currentMixer();

    Mixer* mixer() const { return mixer_.get(); }
    template <class M> M* mixerAs() const { return dynamic_cast<M*>(mixer_.get()); }

    void onLateUpdate() override;

private:
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace engine
