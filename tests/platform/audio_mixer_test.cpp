// The mixer contract, held by both backends (the SDL one on SDL's dummy driver) and by
// the late mixer before and after its device opens; the SDL mixer's fall-back to
// silence when there is no device; what the late mixer hands its device as it opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/LateMixer.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "platform/backend/sdl/SdlMixer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Backend {
    const char* name;
    std::function<std::unique_ptr<Mixer>()> make;
};
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

std::unique_ptr<Mixer> makeHeadless() { return std::make_unique<HeadlessMixer>(); }

std::unique_ptr<Mixer> openSdl() {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto mixer = SdlMixer::open(error);
    EXPECT_NE(mixer, nullptr) << error;
    return mixer;
}

class MixerContract : public TestWorld, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        mixer = GetParam().make();
        ASSERT_NE(mixer, nullptr);
    }
    void TearDown() override {
        mixer.reset();
        TestWorld::TearDown();
    }
    // Long enough that nothing ends while a test runs, even on a slow machine.
    AudioClip longClip{"long", std::vector<int16_t>(AudioClip::kSampleRate * 60, 1000)};
    AudioClip stereoFloat{"stereo", std::vector<float>(AudioClip::kSampleRate * 2 * 60, 0.25f), 2};
    std::unique_ptr<Mixer> mixer;
};

}  // namespace

TEST_P(MixerContract, VoiceStatesFollowPlayPauseResumeAndStop) {
    VoiceId a = mixer->play(longClip, {0.5f, false, "A"});
    VoiceId b = mixer->play(stereoFloat, {1.0f, true, "B"});
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer->isPlaying(a));
    EXPECT_EQ(mixer->playingCount(), 2);

    mixer->pause(a);
    EXPECT_FALSE(mixer->isPlaying(a));
    EXPECT_TRUE(mixer->isPaused(a));
    EXPECT_TRUE(mixer->isPlaying(b));
    mixer->resume(a);
    EXPECT_TRUE(mixer->isPlaying(a));

    mixer->stop(a);
    EXPECT_FALSE(mixer->isPlaying(a));
    EXPECT_FALSE(mixer->isPaused(a));
    EXPECT_EQ(mixer->playingCount(), 1);
    // Calls on a stale handle, or on none, change nothing.
    for (VoiceId stale : {a, kNoVoice}) {
        mixer->resume(stale);
        mixer->setVolume(stale, 1);
        mixer->stop(stale);
        EXPECT_FLOAT_EQ(mixer->position(stale), 0);
    }
    EXPECT_TRUE(mixer->isPlaying(b));
}

TEST_P(MixerContract, BeyondTheVoiceCountTheOldestOneShotGivesWay) {
    VoiceId loop = mixer->play(longClip, {1, true, "Music"});
    std::vector<VoiceId> shots;
    for (int i = 0; i < Mixer::kVoices + 3; ++i) shots.push_back(mixer->play(longClip, {1, false, "Effects"}));
    EXPECT_EQ(mixer->playingCount(), Mixer::kVoices);
    EXPECT_TRUE(mixer->isPlaying(loop));
    // The loop holds one voice, so four one-shots have given way: the oldest four.
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(mixer->isPlaying(shots[i]), i >= 4) << "one-shot " << i;
}

TEST_P(MixerContract, PositionRunsOnTheFramesRealTimeAndHoldsWhilePaused) {
    auto frame = [&] {
        engine().frame(kFrame);
        mixer->update(kFrame);
    };
    engine().frame(kFrame);
    VoiceId v = mixer->play(longClip, {1, false, "A"});
    mixer->update(kFrame);  // the frame of the play itself has not sounded yet
    EXPECT_FLOAT_EQ(mixer->position(v), 0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(mixer->position(v), 30 * kFrame, 1e-4);
    mixer->pause(v);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(mixer->position(v), 30 * kFrame, 1e-4);
}

std::unique_ptr<Mixer> lateNeverReady() { return std::make_unique<LateMixer>(makeHeadless, [] { return false; }); }
std::unique_ptr<Mixer> lateReady() { return std::make_unique<LateMixer>(openSdl, [] { return true; }); }

INSTANTIATE_TEST_SUITE_P(Backends, MixerContract,
                         ::testing::Values(Backend{"headless", makeHeadless}, Backend{"sdl", openSdl},
                                           Backend{"late_waiting", lateNeverReady}, Backend{"late_open", lateReady}),
                         [](const auto& p) { return std::string(p.param.name); });

using SdlDevice = TestWorld;

TEST_F(SdlDevice, FallsBackToSilenceWithoutADevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::unique_ptr<Mixer> mixer = SdlMixer::openOrHeadless();
    ASSERT_NE(mixer, nullptr);
    EXPECT_STREQ(mixer->backendName(), "headless");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("No sound device"));
    AudioClip clip{"blip", std::vector<float>(441, 0.5f)};
    EXPECT_NE(mixer->play(clip, {1, false, "Effects"}), kNoVoice);
}

// SDL's disk driver starts and then cannot open its file: the sound system is up
// but no device is. Shutting it down there could keep the game waiting, so it is left
// up; the next attempt still gets the driver it asks for.
TEST_F(SdlDevice, ADeviceThatWouldNotOpenDoesNotHoldTheNextAttemptToItsDriver) {
    std::string error;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", "/no-such-folder/volley-sound.raw");
        EXPECT_EQ(SdlMixer::open(error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto mixer = SdlMixer::open(error);
    ASSERT_NE(mixer, nullptr) << error;
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    mixer.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlDevice, ConvertsEachClipOnceAndHoldsTheDeviceAlone) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto mixer = SdlMixer::open(error);
    ASSERT_NE(mixer, nullptr) << error;
    EXPECT_GT(mixer->deviceFrequency(), 0);
    EXPECT_STREQ(mixer->backendName(), "sdl");

    EXPECT_EQ(SdlMixer::open(error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;

    AudioClip clip{"blip", std::vector<float>(4410, 0.5f)};
    AudioClip empty{"empty", std::vector<float>{}};
    mixer->play(clip, {1, false, "A"});
    mixer->play(clip, {1, false, "A"});
    EXPECT_EQ(mixer->cachedClipCount(), 1u);
    EXPECT_EQ(mixer->play(empty, {1, false, "A"}), kNoVoice);
    // Silence with a length but no samples is for a mixer nobody hears; a device would
    // read samples that are not there.
    auto silence = AudioClip::silence("quiet", 4410);
    EXPECT_FLOAT_EQ(silence->length(), 0.1f);
    EXPECT_EQ(mixer->play(*silence, {1, false, "A"}), kNoVoice);

    // Once closed, the device can be opened again.
    mixer.reset();
    EXPECT_NE(SdlMixer::open(error), nullptr) << error;
}

// The device opens at the first play or frame after the gesture, once; the music
// playing by then carries on there under the handle given out before, a one-shot
// does not (it would start late), and the clips prepared wait for it.
TEST_F(SdlDevice, TheLateMixerOpensAtTheGestureAndCarriesTheMusicOver) {
    struct Device : HeadlessMixer {
        std::vector<std::string> prepared;
        void prepare(const AudioClip& clip, std::string_view source) override {
            prepared.push_back(clip.name() + "/" + std::string(source));
        }
    };
    bool ready = false;
    int opened = 0;
    Device* device = nullptr;
    LateMixer late(
        [&] {
            ++opened;
            auto m = std::make_unique<Device>();
            device = m.get();
            return m;
        },
        [&] { return ready; });
    auto music = std::make_shared<AudioClip>("music", std::vector<int16_t>(AudioClip::kSampleRate * 60, 1000));
    auto pausedLoop = std::make_shared<AudioClip>("paused", std::vector<int16_t>(AudioClip::kSampleRate * 60, 1000));
    auto blip = std::make_shared<AudioClip>("blip", std::vector<int16_t>(AudioClip::kSampleRate * 60, 1000));
    late.prepare(*blip, "Effects");
    late.prepare(*blip, "Effects");
    const VoiceId bgm = late.play(*music, {0.5f, true, "Music"});
    const VoiceId held = late.play(*pausedLoop, {1, true, "Music"});
    const VoiceId shot = late.play(*blip, {1, false, "Effects"});
    late.pause(held);
    late.setVolume(bgm, 0.25f);
    late.update(kFrame);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(late.audible());
    EXPECT_EQ(late.playingCount(), 2);

    ready = true;
    late.update(kFrame);
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(late.opened());
    EXPECT_EQ(device->countPlays("music"), 1);
    EXPECT_EQ(device->countPlays("paused"), 1);
    EXPECT_EQ(device->countPlays("blip"), 0);
    EXPECT_EQ(device->prepared, std::vector<std::string>{"blip/Effects"});
    EXPECT_FLOAT_EQ(device->plays()[0].volume, 0.25f);
    EXPECT_TRUE(late.isPlaying(bgm));
    EXPECT_TRUE(late.isPaused(held));
    EXPECT_FALSE(late.isPlaying(shot));
    late.stop(bgm);
    EXPECT_EQ(device->playingCount(), 0);
    late.resume(held);
    EXPECT_EQ(device->playingCount(), 1);

    const VoiceId after = late.play(*blip, {1, false, "Effects"});
    EXPECT_TRUE(late.isPlaying(after));
    EXPECT_NE(after, shot);
    late.update(kFrame);
    EXPECT_EQ(opened, 1);
}

// A play in the frame of the gesture, before the frame's update, is the first heard.
TEST_F(SdlDevice, TheLateMixerOpensForAPlayOnceReady) {
    HeadlessMixer* device = nullptr;
    LateMixer late(
        [&] {
            auto m = std::make_unique<HeadlessMixer>();
            device = m.get();
            return m;
        },
        [] { return true; });
    AudioClip clip{"tap", std::vector<float>(441, 0.5f)};
    EXPECT_STREQ(late.backendName(), "late");
    const VoiceId v = late.play(clip, {1, false, "Effects"});
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->countPlays("tap"), 1);
    EXPECT_TRUE(late.isPlaying(v));
    EXPECT_STREQ(late.backendName(), "headless");
}
