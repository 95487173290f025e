#include "app/Services.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/LateMixer.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "platform/backend/sdl/SdlMixer.h"
#include "platform/core/Engine.h"
#include "platform/io/WebRequests.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/AdScreen.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/SimulatedAds.h"
#include "platform/services/SimulatedLogin.h"
#include "platform/ui/UiInput.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/PageInput.h"
#endif

namespace volley {

void addEngineServices(engine::Engine& eng, const ServiceOptions& o) {
    // Order matters for input: the ad card takes the pointer before the UI sees it.
    auto& ads = o.window && o.ads.empty()
                    ? eng.addSubsystem<engine::SimulatedAds>()
                    : eng.addSubsystem<engine::SimulatedAds>(
                          engine::parseAdOutcome(o.ads).value_or(engine::AdOutcome::Complete));
    ads.initialize();
    if (o.window) eng.addSubsystem<engine::AdScreen>(ads);
    engine::UiInput::ensure(eng);
    // Before any scene: colliders join the physics world when they enable.
    eng.addSubsystem<engine::PhysicsWorld>();
    std::unique_ptr<engine::Mixer> mixer;
#ifdef __EMSCRIPTEN__
    // Heard only after the first tap or key: the page opens its sound then, not in its start-up.
    if (o.window) mixer = std::make_unique<engine::LateMixer>(&engine::SdlMixer::openOrHeadless, engine::pageHadGesture);
#else
    if (o.window) mixer = engine::SdlMixer::openOrHeadless();
#endif
    else mixer = std::make_unique<engine::HeadlessMixer>();
    eng.addSubsystem<engine::AudioSystem>(std::move(mixer));
    eng.addSubsystem<engine::WebRequests>();
    eng.addSubsystem<engine::MainThreadQueue>();
    eng.addSubsystem<engine::SimulatedLogin>();
}

}  // namespace volley
