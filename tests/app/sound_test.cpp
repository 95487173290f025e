// Sound: the name table and its random variants, one distinct clip per name, and the
// sound manager's three sources, volumes and music switching.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/Data.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app_world.h"
#include "assets/sounds/Music.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace volley;

namespace {

class SoundTest : public app_testing::AppWorld {
protected:
    SoundManager& sm() { return *SoundManager::Instance(); }
    // Lets the manager's start step run.
    void SetUp() override {
        // The order matters: the lookup creates the manager, the frame runs its start step, and
        // the last call discards whatever has been played so far, so that tests count their own
        // sounds.
        SoundManager::Instance();
        frames(1);
        soundsPlayed();
    }
};

TEST_F(SoundTest, VariantNamesStayInTheirRanges) {
    // One row of the table: the function that draws a name, the text the name must begin with, and
    // how many numbered variants exist.
    struct Case {
        std::function<std::string()> draw;
        const char* stem;
        int count;
    };
    const Case cases[] = {
        {SoundList::sound_play_sfx_block1_destory, "sound_play_sfx_block1_destory", 3},
        {SoundList::sound_play_sfx_block2_destory, "sound_play_sfx_block2_destory", 3},
        {SoundList::sound_play_sfx_block3_destory, "sound_play_sfx_block3_destory", 3},
        {SoundList::sound_play_sfx_block4_destory, "sound_play_sfx_block4_destory", 3},
        {SoundList::sound_play_sfx_block5_destory, "sound_play_sfx_block5_destory", 3},
        // The sixth level reuses the fifth set.
        {SoundList::sound_play_sfx_block6_dsstory, "sound_play_sfx_block5_destory", 3},
        {SoundList::sound_gameover_sfx_cameraflash, "sound_gameover_sfx_cameraflash", 5},
    };
    for (const Case& c : cases) {
        std::set<std::string> seen;
        // With even draws from five variants, the chance that 200 of them miss a given one is 0.8
        // to the power 200, about 4e-20, so a full set can be expected.
        for (int i = 0; i < 200; ++i) seen.insert(c.draw());
        std::set<std::string> expected;
        // Numbering starts at 0: a count of 3 gives the stem followed by 0, 1 and 2. Comparing
        // whole sets catches both a number out of range and a variant that is not drawn.
        for (int k = 0; k < c.count; ++k) expected.insert(c.stem + std::to_string(k));
        EXPECT_EQ(seen, expected) << c.stem;
    }
}

TEST_F(SoundTest, EveryNameHasItsOwnShortClip) {
    const auto& names = SoundList::AllClipNames();
    // The 15 and the 5 equal the variants counted in the test above: five block stems with three
    // each, and five camera flashes. A new name has to be added to this sum.
    EXPECT_EQ(names.size(), 36u + 15u + 5u);
    std::set<std::vector<int16_t>> distinct;
    for (const std::string& name : names) {
        engine::AudioClip* clip = SoundManager::LoadClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // The lower bound rules out a clip that is silent or nearly so.
        EXPECT_GT(clip->peak(), 0.2f) << name;
        EXPECT_LE(clip->peak(), 0.71f) << name;  // nothing harsh
        if (name != SoundList::sound_home_bgm) {
            EXPECT_LT(clip->length(), 2.0f) << name;
        }
        auto s = clip->int16Samples();
        // The first 4096 samples serve as the clip's fingerprint, or the whole clip when it is
        // shorter; the min keeps the end iterator inside the data. Two clips that differ only
        // after that point would count as the same one.
        distinct.insert(std::vector<int16_t>(s.begin(), s.begin() + std::min<size_t>(s.size(), 4096)));
    }
    EXPECT_EQ(distinct.size(), names.size());
}

// A play track is made for a mixer someone hears; one that nobody hears (no sound
// device, a headless run) gets silence as long as the track, made at once.
TEST(GameMusic, ATrackIsMadeOnlyForAMixerThatIsHeard) {
    // Only the answer to audible() changes; the rest stays headless, so the heard case needs no
    // sound device.
    struct HeardMixer : engine::HeadlessMixer {
        bool audible() const override { return true; }
    };
    constexpr int kTrack = 3;  // the shortest
    for (bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "heard" : "not heard");
        engine::Engine e(1);
        // The two arms have different types; the pointer to the derived mixer converts to a
        // pointer to the headless one, which is what the subsystem receives. The mixer is in place
        // before the sounds are registered below.
        e.addSubsystem<engine::AudioSystem>(heard ? std::make_unique<HeardMixer>()
                                                  : std::make_unique<engine::HeadlessMixer>());
        registerGameSounds(e);
        const engine::AudioClip* clip = SoundManager::LoadClip(SoundList::PlayMusic(kTrack));
        ASSERT_NE(clip, nullptr);
        // The allowed difference is the duration of one sample, which leaves room for rounding the
        // length to whole samples. It holds for the silent clip too, so code that goes by track
        // length works the same without sound.
        EXPECT_NEAR(clip->length(), musicSeconds(musicStyle(kTrack)), 1.0f / engine::AudioClip::kSampleRate);
        if (heard) EXPECT_NEAR(clip->peak(), 0.32f, 0.01f);
        else EXPECT_EQ(clip->peak(), 0.0f);
    }
}

TEST_F(SoundTest, ThreeSourcesInOrderWithTheStoredVolumes) {
    std::vector<engine::AudioSource*> sources;
    // The indexes below rely on the order of the components on the object: effect loop, single
    // effects, music.
    sm().object().getComponents(sources);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], sm().activeEffectLoop);
    EXPECT_EQ(sources[1], sm().activeEffect);
    EXPECT_EQ(sources[2], sm().activeBGM);
    EXPECT_EQ(sm().activeBGM->clip(), nullptr);
}

TEST_F(SoundTest, EffectsOverlapAndALoopReplacesTheLoop) {
    sm().PlayEffect(SoundList::sound_common_btn_in);
    sm().PlayEffect(SoundList::sound_common_btn_in);
    EXPECT_EQ(mixer().countPlays(SoundList::sound_common_btn_in), 2);
    // No time passes between the calls, so both clicks are still sounding: the second has not cut
    // off the first.
    EXPECT_EQ(mixer().playingCount(), 2);

    sm().PlayEffectLoop(SoundList::sound_result_sfx_score);
    sm().PlayEffectLoop(SoundList::sound_rocket_sfx_cool);
    EXPECT_EQ(sm().activeEffectLoop->clip()->name(), SoundList::sound_rocket_sfx_cool);
    EXPECT_TRUE(sm().activeEffectLoop->loop());
    EXPECT_EQ(mixer().playingCount(), 3);  // the two clicks and one loop
    sm().StopEffectLoop();
    EXPECT_FALSE(sm().activeEffectLoop->isPlaying());
}

TEST_F(SoundTest, AnUnknownNamePlaysNothingAndRaisesNothing) {
    sm().PlayEffect("no_such_sound");
    sm().PlayEffectLoop("no_such_sound");
    // Both ways of playing must ignore a missing name, without a play reaching the mixer and
    // without an error in the log.
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(SoundTest, MutedEffectsSilenceTheCountUpLoopToo) {
    Data::VolumeEffect(0);
    // Storing a volume does not reach the sources by itself; this call carries it over, here and
    // again after the change to 0.5.
    sm().SetEffectVolume();
    sm().PlayEffect(SoundList::sound_common_btn_in);
    sm().PlayEffectLoop(SoundList::sound_result_sfx_score);
    // Muted sounds may still reach the mixer, so the check is on the volume of the recorded plays
    // rather than on their number.
    for (const auto& p : mixer().plays()) EXPECT_EQ(p.volume, 0) << p.clip;
    Data::VolumeEffect(0.5f);
    sm().SetEffectVolume();
    EXPECT_FLOAT_EQ(sm().activeEffectLoop->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sm().activeEffect->volume(), 0.5f);
}

TEST_F(SoundTest, MusicSwitchesWithAShortFadeAndKeepsTheStoredVolume) {
    Data::VolumeMusic(0.6f);
    sm().SetBgmVolume();
    sm().PlayBGM(SoundList::sound_home_bgm);
    EXPECT_EQ(mixer().countPlays(SoundList::sound_home_bgm), 1);
    EXPECT_FLOAT_EQ(sm().activeBGM->volume(), 0.6f);
    step(1.0f);
    sm().PlayBGM(SoundList::sound_home_bgm);  // the same track carries on
    EXPECT_EQ(mixer().countPlays(SoundList::sound_home_bgm), 1);

    engine::Time::setTimeScale(0);  // the fade runs on real time
    sm().PlayBGM(SoundList::sound_gameover_sfx_default, false);
    // Right after the call the old track is still set, because it fades out first. The swap falls
    // within the next 0.15 s, and by then the volume is back at the stored 0.6.
    EXPECT_EQ(sm().activeBGM->clip()->name(), SoundList::sound_home_bgm);
    step(0.15f);
    ASSERT_NE(sm().activeBGM->clip(), nullptr);
    EXPECT_EQ(sm().activeBGM->clip()->name(), SoundList::sound_gameover_sfx_default);
    EXPECT_FALSE(sm().activeBGM->loop());
    EXPECT_FLOAT_EQ(sm().activeBGM->volume(), 0.6f);
}

TEST_F(SoundTest, PauseAndResumeMusic) {
    // With no clip set, neither call may start anything or fail.
    sm().PauseBGM();  // before any music: nothing
    sm().ResumeBGM();
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_FALSE(sm().activeBGM->isPlaying());

    Data::VolumeMusic(0.8f);
    sm().PlayBGM(SoundList::sound_home_bgm);
    step(0.5f);
    // Game time stands still from here on, so both the fade out and the fade in have to run on
    // real time.
    engine::Time::setTimeScale(0);
    sm().PauseBGM();
    // The source reports paused straight after the call, while the volume takes up to 0.2 s to
    // reach 0. Resuming mirrors this: playing at once, back at 0.8 after the fade.
    EXPECT_TRUE(sm().activeBGM->isPaused());
    step(0.2f);
    EXPECT_FLOAT_EQ(sm().activeBGM->volume(), 0);
    sm().ResumeBGM();
    EXPECT_TRUE(sm().activeBGM->isPlaying());
    step(0.2f);
    EXPECT_FLOAT_EQ(sm().activeBGM->volume(), 0.8f);
}

}  // namespace

namespace {

// Unlike the fixture above, this one does not create the manager beforehand, so the lookup in the
// test is the one that does.
class FirstSound : public app_testing::AppWorld {};

TEST_F(FirstSound, TheCallThatCreatesTheManagerAlreadyUsesTheStoredVolume) {
    volley::Data::VolumeEffect(0);
    // No frame runs between creation and play, so the manager's start step has had no chance to
    // apply the volume. It must already be in force when Instance() returns.
    volley::SoundManager::Instance()->PlayEffect(volley::SoundList::sound_common_btn_in);
    ASSERT_EQ(mixer().plays().size(), 1u);
    EXPECT_EQ(mixer().plays()[0].volume, 0);
}

}  // namespace
