// Audio sources over the recording headless mixer: overlapping one-shots, loops that
// replace each other, pause and stop, play-on-start, and missing clips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessMixer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Builds a clip of zero samples lasting the given time, with the frame count cut down to a whole
// number. These tests look at names, lengths and voices, not at the sound itself.
std::shared_ptr<AudioClip> silence(const std::string& name, float seconds) {
    auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    return std::make_shared<AudioClip>(name, std::vector<float>(frames, 0.0f));
}

// Fixture with an audio system over a headless mixer that records its plays, so a test can drive
// sources and then read back which voices were started, with what volume and when.
class AudioWorld : public TestWorld {
protected:
    void SetUp() override {
        // Ownership of the mixer moves into the audio system. The fixture keeps only a borrowed
        // pointer, valid as long as that subsystem lives.
        mixer = engine().addSubsystem<AudioSystem>(std::make_unique<HeadlessMixer>()).mixerAs<HeadlessMixer>();
        for (auto& [name, seconds] : std::vector<std::pair<std::string, float>>{
                 {"music", 4.0f}, {"music2", 4.0f}, {"blip", 0.1f}, {"click", 0.05f}, {"chime", 1.0f}})
            registerSound(silence(name, seconds));
    }
    // Play-on-start is switched off before any frame runs, so the record holds only the plays a
    // test asks for. With no clip name the source is left without a clip.
    AudioSource* source(const std::string& name, const char* clip = nullptr, bool loop = false) {
        auto* s = object(name)->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        if (clip) s->setClip(findSound(clip));
        s->setLoop(loop);
        return s;
    }
    HeadlessMixer* mixer = nullptr;
};

}  // namespace

TEST_F(AudioWorld, OneShotsOverlapEachOtherAndTheMainVoice) {
    Time::setTimeScale(0.5f);
    // At half scale one real second is 0.5 s of game time, which lets the checks on the last play
    // tell its two time stamps apart.
    step(1.0f);  // game time and real time now differ
    auto* effects = source("SoundManager_Effects", "music", true);
    effects->setVolume(0.8f);
    effects->play();
    // The second argument scales the source's own volume: 0.8 * 0.5 gives the 0.4 expected for
    // each one-shot.
    for (const char* clip : {"blip", "click", "blip"}) effects->playOneShot(findSound(clip), 0.5f);

    // The record is in call order: entry 0 is the loop, entries 1 to 3 are the blip, click and
    // blip.
    const auto& plays = mixer->plays();
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(mixer->playingCount(), 4);
    EXPECT_TRUE(effects->isPlaying());
    EXPECT_EQ(plays[0].clip, "music");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    for (size_t i = 1; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].source, "SoundManager_Effects");
        EXPECT_FALSE(plays[i].loop);
        EXPECT_FLOAT_EQ(plays[i].volume, 0.4f);
        EXPECT_TRUE(mixer->isPlaying(plays[i].voice)) << "one-shot " << i;
    }
    EXPECT_EQ(plays[2].clip, "click");
    EXPECT_NEAR(plays[3].time, 0.5, 1e-6);
    EXPECT_NEAR(plays[3].unscaledTime, 1.0, 1e-6);
    EXPECT_EQ(mixer->countPlays("blip"), 2);
}

TEST_F(AudioWorld, PlayingALoopAgainReplacesTheLoopOfThatSourceOnly) {
    auto* music = source("Music", "music", true);
    auto* extra = source("Extra", "music", true);
    extra->play();
    music->play();
    // Moves the position off zero, so that reading 0 after the second play shows a restart.
    frames(1);
    music->play();  // again: restarts, still one voice
    EXPECT_EQ(mixer->playingCount(), 2);
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
    // Two loops were sounding. Dropping to one here, with no stop() call, means the new clip stays
    // silent until play() is called.
    music->setClip(findSound("music2"));
    EXPECT_EQ(mixer->playingCount(), 1) << "changing the clip stops the old loop";
    music->play();
    EXPECT_EQ(mixer->playingCount(), 2);
    EXPECT_TRUE(mixer->isPlaying(mixer->plays().back().voice));
    EXPECT_EQ(mixer->plays().back().clip, "music2");
    EXPECT_TRUE(extra->isPlaying());
}

TEST_F(AudioWorld, PauseHoldsEveryVoiceAndStopEndsThem) {
    auto* s = source("Music", "music", true);
    s->play();
    s->playOneShot(findSound("chime"));
    frames(6);
    float heldAt = s->time();
    EXPECT_GT(heldAt, 0.0f);

    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_EQ(mixer->playingCount(), 0);
    // The chime lasts 1 s. Had it run on during these 2 s, only the loop would come back and the
    // count after unPause() would be 1, not 2.
    step(2.0f);  // longer than the chime: a paused one-shot must not run out
    EXPECT_FLOAT_EQ(s->time(), heldAt);

    s->unPause();
    EXPECT_EQ(mixer->playingCount(), 2);
    frames(1);
    EXPECT_GT(s->time(), heldAt);

    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    EXPECT_EQ(mixer->playingCount(), 0);
    s->unPause();  // nothing left to resume
    EXPECT_EQ(mixer->playingCount(), 0);
}

TEST_F(AudioWorld, OneShotEndsOnRealTimeAndLoopsGoOn) {
    auto* s = source("Effects", "music", true);
    s->play();
    s->playOneShot(findSound("blip"));  // 0.1 s
    Time::setTimeScale(0);                // a paused game still hears its sounds end
    // Three frames must stay short of the blip's 0.1 s, and the eight run in total must pass it,
    // so the counts depend on the frame length the fixture uses.
    frames(3);
    EXPECT_EQ(mixer->playingCount(), 2);
    frames(5);
    EXPECT_EQ(mixer->playingCount(), 1);
    step(10.0f);  // past the end of the 4 s music clip
    // A loop's position wraps: after more than 10 s it still reads below the clip's 4 s.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 4.0f);
}

TEST_F(AudioWorld, PlayOnStartAndAgainOnEachEnable) {
    auto* o = object("Jingle");
    auto* s = o->addComponent<AudioSource>();
    s->setClip(findSound("chime"));  // set after the component exists, as builders do
    EXPECT_TRUE(mixer->plays().empty());
    // Play-on-start waits for the first frame instead of firing in addComponent(), which is what
    // leaves time to set the clip.
    frames(1);
    ASSERT_EQ(mixer->countPlays("chime"), 1);
    EXPECT_TRUE(s->isPlaying());

    o->setActive(false);
    EXPECT_EQ(mixer->playingCount(), 0) << "disabling stops the source's voices";
    // Enabling again plays at once: the second play is counted with no frame in between.
    o->setActive(true);
    EXPECT_EQ(mixer->countPlays("chime"), 2);

    auto* quiet = source("Quiet", "chime");  // play-on-start off
    frames(1);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(mixer->countPlays("chime"), 2);
}

TEST_F(AudioWorld, DestroyingTheObjectStopsItsVoices) {
    auto* o = object("Music");
    auto* s = o->addComponent<AudioSource>();
    s->setClip(findSound("music"));
    s->setLoop(true);
    s->setPlayOnAwake(false);
    s->play();
    s->playOneShot(findSound("chime"));
    engine().destroy(o);
    // The voices are counted only after a frame has run, so the test does not demand that they
    // stop inside destroy() itself.
    frames(1);
    EXPECT_EQ(mixer->playingCount(), 0);
}

TEST_F(AudioWorld, VolumeReachesSoundingVoicesAndOneShotsKeepTheirScale) {
    auto* s = source("Effects", "music", true);
    s->setVolume(0.5f);
    s->play();
    s->playOneShot(findSound("chime"), 0.5f);
    // The main voice was started first, so it is entry 0 and the one-shot entry 1.
    VoiceId main = mixer->plays()[0].voice, shot = mixer->plays()[1].voice;
    EXPECT_FLOAT_EQ(mixer->volume(shot), 0.25f);
    // The one-shot's own scale of 0.5 outlives the change: it goes from 0.5 * 0.5 = 0.25 to 1.0 *
    // 0.5 = 0.5.
    s->setVolume(1.0f);
    EXPECT_FLOAT_EQ(mixer->volume(main), 1.0f);
    EXPECT_FLOAT_EQ(mixer->volume(shot), 0.5f);
    // Volume is capped at 1.
    s->setVolume(3.0f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
}

TEST_F(AudioWorld, MissingClipPlaysNothingAndWarnsOnce) {
    EXPECT_EQ(findSound("no_such_sound"), nullptr);
    EXPECT_TRUE(log.contains("no_such_sound"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    // Drops the warning of the first look-up, so the later total counts only the loop's three
    // look-ups and the source's single warning.
    log.clear();

    auto* s = source("Effects");
    for (int i = 0; i < 3; ++i) {
        s->play();
        s->playOneShot(nullptr);
        s->playOneShot(findSound("no_such_sound"));
    }
    EXPECT_TRUE(mixer->plays().empty());
    EXPECT_FALSE(s->isPlaying());
    // One for each failed look-up, one for the source however often it was asked.
    EXPECT_EQ(log.count(LogLevel::Warning), 4);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(AudioWorld, InactiveSourceDoesNotPlay) {
    // The source has a valid clip, so being inactive is the only reason for the empty record.
    auto* s = source("Effects", "chime");
    s->object().setActive(false);
    s->play();
    s->playOneShot(findSound("blip"));
    EXPECT_TRUE(mixer->plays().empty());
}

TEST_F(AudioWorld, ManyOneShotsTakeOverTheOldestButNotTheLoop) {
    auto* music = source("Music", "music", true);
    auto* effects = source("Effects");
    music->play();
    // With the loop that makes kVoices + 9 plays, so the nine oldest one-shots, entries 1 to 9,
    // lose their voices. No frame runs, so none of them can have ended by itself.
    const int shots = Mixer::kVoices + 8;
    for (int i = 0; i < shots; ++i) effects->playOneShot(findSound("chime"));
    const auto& plays = mixer->plays();
    // A play stays in the record after its voice has been taken over.
    ASSERT_EQ(plays.size(), static_cast<size_t>(shots + 1));
    EXPECT_EQ(mixer->playingCount(), Mixer::kVoices);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(mixer->isPlaying(plays[1].voice)) << "the oldest one-shot gave way";
    EXPECT_TRUE(mixer->isPlaying(plays.back().voice));
    // A stale handle is harmless.
    mixer->stop(plays[1].voice);
    mixer->setVolume(plays[1].voice, 0);
    EXPECT_EQ(mixer->playingCount(), Mixer::kVoices);
}

TEST_F(AudioWorld, RecordKeepsTheNewestPlaysWithinItsLimit) {
    auto* s = source("Effects");
    mixer->setRecordLimit(4);
    for (int i = 0; i < 9; ++i) s->playOneShot(findSound(i == 8 ? "click" : "blip"));
    // The record may be trimmed below its limit, so only the upper bound and the newest entry are
    // checked.
    EXPECT_LE(mixer->plays().size(), 4u);
    EXPECT_EQ(mixer->plays().back().clip, "click");
    // The total is kept apart from the record: neither trimming nor clearPlays() lowers it.
    EXPECT_EQ(mixer->totalPlays(), 9u);
    mixer->clearPlays();
    EXPECT_TRUE(mixer->plays().empty());
    EXPECT_EQ(mixer->totalPlays(), 9u);
}

// No audio system: the game still runs, silently.
using SilentWorld = TestWorld;

TEST_F(SilentWorld, AudioSourceWithoutAudioSystemIsSilent) {
    auto clip = silence("blip", 0.1f);
    auto* s = object("Effects")->addComponent<AudioSource>();
    // The source is handed a raw pointer, and the local shared_ptr keeps the clip alive for the
    // whole test.
    s->setClip(clip.get());
    // Play-on-start is still on here, so this frame takes that path without an audio system too.
    frames(1);
    s->play();
    s->playOneShot(clip.get());
    s->pause();
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}
