#include "assets/sounds/GameSounds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>
// glibc's allocator (set by the headers above), unless the sanitizer stands in for it.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define VOLLEY_GLIBC_MALLOC 1
#include <malloc.h>
#endif

#include "app/Data.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "assets/sounds/Music.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

namespace volley {

namespace {

using engine::Noise;
using engine::Synth;
using engine::Wave;

float hz(int midi) { return Synth::noteHz(midi); }

// Recipes are collected first and rendered on worker threads.
struct Recipe {
    Synth synth;
    std::string name;
};
std::vector<Recipe>* recipes = nullptr;

void add(Synth& s, const std::string& name, float peak = 0.6f) { recipes->push_back({s.normalize(peak), name}); }

// A soft rounded click: a short sine drop with a breath of filtered noise.
void click(const std::string& name, int note, float drop, float peak) {
    Synth s;
    s.tone(Wave::Sine, hz(note), 0.07f).sweepTo(hz(note) * drop).envelope(0.002f, 0.03f, 0.2f, 0.03f);
    s.tone(Wave::Triangle, hz(note + 12), 0.04f).envelope(0.001f, 0.02f, 0.1f, 0.02f).gain(0.25f);
    s.noise(Noise::White, 0.015f, 7).lowpass(3500).gain(0.12f);
    add(s, name, peak);
}

// A bright short blip.
void blip(const std::string& name, int note, float seconds, float peak, float sweep = 1.0f) {
    Synth s;
    s.tone(Wave::Sine, hz(note), seconds).sweepTo(hz(note) * sweep).envelope(0.002f, seconds * 0.4f, 0.3f, seconds * 0.4f);
    s.tone(Wave::Triangle, hz(note + 19), seconds * 0.6f).envelope(0.001f, seconds * 0.3f, 0.1f, 0.02f).gain(0.2f);
    add(s, name, peak);
}

// Notes one after another, each a soft bell.
void arpeggio(const std::string& name, std::initializer_list<int> notes, float step, float ring, float peak,
              Wave wave = Wave::Sine, float echo = 0) {
    Synth s;
    float t = 0;
    for (int n : notes) {
        s.tone(wave, hz(n), ring).envelope(0.004f, ring * 0.3f, 0.35f, ring * 0.5f).at(t);
        s.tone(Wave::Sine, hz(n + 12), ring * 0.6f).envelope(0.002f, ring * 0.2f, 0.2f, ring * 0.3f).gain(0.3f).at(t);
        t += step;
    }
    if (echo > 0) s.echo(0.09f, echo, 2);
    add(s, name, peak);
}

// Breaking a block: a knock with a crumble; the combo level raises the pitch and
// adds sparkle, the variant shifts it a little so repeats do not drone.
void blockBreak(const std::string& name, int level, int variant) {
    Synth s;
    int base = 60 + level * 3 + variant * 2;
    s.tone(Wave::Triangle, hz(base), 0.09f).sweepTo(hz(base) * 0.6f).envelope(0.001f, 0.04f, 0.25f, 0.04f);
    s.noise(Noise::Pink, 0.08f, static_cast<uint32_t>(11 + level * 3 + variant))
        .lowpass(5200.0f - level * 300, 900)
        .envelope(0.001f, 0.03f, 0.2f, 0.04f)
        .gain(0.45f);
    // Rising sparkle per combo level.
    for (int k = 0; k < level; ++k)
        s.tone(Wave::Sine, hz(base + 12 + k * 4), 0.06f)
            .envelope(0.002f, 0.03f, 0.2f, 0.03f)
            .gain(0.22f)
            .at(0.02f + k * 0.025f);
    add(s, name, 0.5f + level * 0.03f);
}

void cameraFlash(const std::string& name, int variant) {
    Synth s;
    s.noise(Noise::White, 0.05f, static_cast<uint32_t>(90 + variant))
        .highpass(1800)
        .lowpass(9000.0f - variant * 600)
        .envelope(0.001f, 0.015f, 0.15f, 0.03f);
    s.tone(Wave::Sine, 2600.0f + variant * 180, 0.12f).sweepTo(1500).envelope(0.004f, 0.05f, 0.2f, 0.05f).gain(0.35f).at(0.01f);
    add(s, name, 0.45f);
}

void whoosh(const std::string& name, float seconds, float from, float to, float peak, uint32_t seed) {
    Synth s;
    s.noise(Noise::Pink, seconds, seed).lowpass(from, to).envelope(seconds * 0.3f, seconds * 0.3f, 0.6f, seconds * 0.35f);
    add(s, name, peak);
}

// A gentle loop for the home screen: soft pad chords with a slow plucked melody.
void homeMusic(const std::string& name) {
    Synth s;
    const float bar = 2.0f;
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
    const int melody[16] = {76, 72, 69, 72, 77, 72, 69, 72, 72, 67, 64, 67, 74, 71, 67, 71};
    for (int c = 0; c < 4; ++c) {
        for (int n : chords[c])
            s.tone(Wave::Sine, hz(n), bar).envelope(0.4f, 0.4f, 0.7f, 0.6f).gain(0.22f).at(c * bar);
        s.tone(Wave::Triangle, hz(chords[c][0] - 12), bar).envelope(0.05f, 0.5f, 0.5f, 0.4f).gain(0.25f).at(c * bar);
    }
    for (int i = 0; i < 16; ++i)
        s.tone(Wave::Triangle, hz(melody[i]), 0.45f).envelope(0.005f, 0.15f, 0.3f, 0.25f).gain(0.16f).at(i * 0.5f);
    s.loopLength(4 * bar);
    add(s, name, 0.35f);
}

void synthesizeAll() {
    using L = SoundList;
    // Buttons: soft clicks, opening higher than closing.
    click(L::sound_common_btn_in, 76, 0.8f, 0.45f);
    click(L::sound_common_btn_close, 69, 0.7f, 0.4f);
    click(L::sound_common_btn_sub, 72, 0.85f, 0.35f);
    click(L::sound_skin_btn_equip, 79, 1.1f, 0.45f);
    // Ball sounds: bright blips.
    blip(L::ball_bounce, 84, 0.06f, 0.4f);
    blip(L::sound_play_sfx_ball, 86, 0.05f, 0.35f);
    blip(L::sound_play_sfx_ball_launch, 79, 0.08f, 0.35f, 1.4f);
    blip(L::sound_play_sfx_ball_comback, 74, 0.09f, 0.35f, 1.25f);
    blip(L::sound_play_sfx_ball_comback_last, 79, 0.14f, 0.4f, 1.5f);
    arpeggio(L::sound_play_sfx_addball, {79, 86}, 0.05f, 0.12f, 0.5f);
    arpeggio(L::sound_play_common_sfx_ballcollect, {84, 79, 76, 72}, 0.035f, 0.08f, 0.45f);
    {
        Synth s;  // the board stepping down: a low soft thud
        s.tone(Wave::Sine, hz(45), 0.16f).sweepTo(hz(38)).envelope(0.003f, 0.06f, 0.3f, 0.08f);
        s.noise(Noise::Pink, 0.05f, 3).lowpass(700).gain(0.3f);
        add(s, L::sound_play_sfx_block_down, 0.55f);
    }
    {
        Synth s;  // a big block going: deeper knock and a longer crumble
        s.tone(Wave::Triangle, hz(52), 0.18f).sweepTo(hz(40)).envelope(0.001f, 0.08f, 0.3f, 0.08f);
        s.noise(Noise::Pink, 0.22f, 5).lowpass(6000, 500).envelope(0.001f, 0.08f, 0.3f, 0.1f).gain(0.6f);
        add(s, L::sound_play_sfx_block_destroy_big, 0.6f);
    }
    for (int level = 1; level <= 5; ++level)
        for (int k = 0; k < 3; ++k)
            blockBreak("sound_play_sfx_block" + std::to_string(level) + "_destory" + std::to_string(k), level, k);
    for (int k = 0; k < 5; ++k) cameraFlash("sound_gameover_sfx_cameraflash" + std::to_string(k), k);

    whoosh(L::sound_common_sfx_swipe, 0.18f, 900, 3500, 0.35f, 21);
    arpeggio(L::sound_play_sfx_in, {67, 72, 79}, 0.06f, 0.18f, 0.5f);
    arpeggio(L::sound_home_btn_start, {72, 76, 79, 84}, 0.05f, 0.2f, 0.5f);
    arpeggio(L::sound_play_sfx_pause, {76, 69}, 0.07f, 0.12f, 0.4f);
    arpeggio(L::sound_play_sfx_resume, {69, 76}, 0.07f, 0.12f, 0.4f);
    {
        Synth s;  // coins: a register ring
        s.tone(Wave::Square, hz(88), 0.05f).envelope(0.001f, 0.02f, 0.3f, 0.02f).gain(0.25f).lowpass(6000);
        s.tone(Wave::Sine, hz(93), 0.3f).envelope(0.002f, 0.08f, 0.35f, 0.18f).at(0.05f);
        s.tone(Wave::Sine, hz(100), 0.25f).envelope(0.002f, 0.06f, 0.3f, 0.15f).gain(0.5f).at(0.08f);
        add(s, L::sound_common_sfx_coin, 0.45f);
    }
    arpeggio(L::sound_common_sfx_gem, {88, 95, 100}, 0.04f, 0.22f, 0.42f, Wave::Sine, 0.3f);
    {
        Synth s;  // refused: two low dull buzzes
        s.tone(Wave::Square, hz(50), 0.09f).lowpass(900).envelope(0.003f, 0.03f, 0.6f, 0.03f);
        s.tone(Wave::Square, hz(47), 0.12f).lowpass(900).envelope(0.003f, 0.03f, 0.6f, 0.05f).at(0.11f);
        add(s, L::sound_common_sfx_error, 0.4f);
    }
    arpeggio(L::sound_common_sfx_get_skinmp3, {72, 76, 79, 84, 88}, 0.06f, 0.3f, 0.5f, Wave::Triangle, 0.3f);
    arpeggio(L::sound_result_sfx_levelup, {72, 79, 84, 88, 91}, 0.08f, 0.5f, 0.5f, Wave::Sine, 0.35f);  // chime
    arpeggio(L::sound_play_sfx_lucky, {84, 88, 91, 96}, 0.045f, 0.25f, 0.45f, Wave::Sine, 0.3f);
    arpeggio(L::sound_play_sfx_allclearbonus0, {76, 81, 84}, 0.07f, 0.3f, 0.48f);
    arpeggio(L::sound_play_sfx_allclearbonus1, {79, 84, 88}, 0.07f, 0.3f, 0.5f);
    arpeggio(L::sound_play_sfx_allclearbonus2, {84, 88, 91, 96}, 0.07f, 0.35f, 0.52f, Wave::Sine, 0.3f);
    arpeggio(L::sound_continue_sfx_default, {69, 72, 76}, 0.12f, 0.35f, 0.45f, Wave::Triangle);
    arpeggio(L::sound_gameover_sfx_newhighscore, {72, 76, 79, 84, 79, 84, 88}, 0.09f, 0.3f, 0.5f, Wave::Triangle, 0.3f);
    arpeggio(L::sound_gameover_sfx_default, {67, 64, 60}, 0.16f, 0.45f, 0.42f, Wave::Triangle);
    arpeggio(L::sound_play_sfx_revival, {60, 67, 72, 79}, 0.07f, 0.3f, 0.5f, Wave::Sine, 0.25f);
    {
        Synth s;  // score count-up: a looping soft ticking
        for (int i = 0; i < 4; ++i)
            s.tone(Wave::Sine, hz(84 + (i % 2) * 3), 0.03f).envelope(0.001f, 0.012f, 0.2f, 0.012f).at(i * 0.06f);
        s.loopLength(0.24f);
        add(s, L::sound_result_sfx_score, 0.35f);
    }
    {
        Synth s;  // rocket charging: a rising hum
        s.tone(Wave::Saw, hz(43), 0.6f).sweepTo(hz(67)).lowpass(500, 2500).envelope(0.05f, 0.1f, 0.8f, 0.15f).gain(0.5f);
        s.tone(Wave::Sine, hz(55), 0.6f).sweepTo(hz(79)).envelope(0.05f, 0.1f, 0.8f, 0.15f).gain(0.4f);
        add(s, L::sound_rocket_sfx_cool, 0.4f);
    }
    arpeggio(L::sound_rocket_sfx_ready, {79, 83, 86}, 0.04f, 0.14f, 0.45f, Wave::Triangle);
    {
        Synth s;  // rocket fired: a whoosh with a low push
        s.noise(Noise::Pink, 0.45f, 33).lowpass(600, 5000).envelope(0.02f, 0.15f, 0.6f, 0.2f);
        s.tone(Wave::Sine, hz(40), 0.3f).sweepTo(hz(60)).envelope(0.005f, 0.1f, 0.4f, 0.1f).gain(0.5f);
        add(s, L::sound_rocket_sfx_launch, 0.55f);
    }
    homeMusic(L::sound_home_bgm);
}

}  // namespace

namespace {

// A worker's mixes are freed into its own malloc arena, which keeps the pages for a
// later allocation that never comes on that thread: about a megabyte, given back once
// the worker's clips are made.
void giveBackScratch() {
#ifdef VOLLEY_GLIBC_MALLOC
    malloc_trim(0);
#endif
}

// Clips are kept as the device plays them (16-bit, which it mixes in anyway): half the
// size of floats, and the mixer plays them without a copy of its own.
constexpr engine::SampleFormat kStored = engine::SampleFormat::Int16;

// Every clip of the game, rendered once per process in the background so that the
// first frame does not wait for them; whoever needs a clip first waits for the rest.
class SoundBank {
public:
    static SoundBank& shared() {
        static SoundBank bank;
        return bank;
    }
    // At exit a clip still being made is abandoned: quitting does not wait for the music.
    ~SoundBank() { abandon(); }
    void abandon() {
        abandon_ = true;
        finish();
    }

    void start() {
        std::lock_guard<std::mutex> guard(lock_);
        if (started_) return;
        started_ = true;
        recipes = &recipes_;
        synthesizeAll();
        recipes = nullptr;
        clips_.resize(recipes_.size());
#ifndef __EMSCRIPTEN__
        auto work = [this] {
            while (renderNext()) {
            }
            if (--working_ == 0) giveBackScratch();  // once, by the last to finish
        };
        unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        working_ = n;
        for (unsigned t = 0; t < n; ++t) workers_.emplace_back(work);
#endif
    }
    // A page has no threads: one clip after each frame (its sound is not heard before
    // a tap anyway), the rest at once when a sound is asked for sooner.
    void step() {
#ifdef __EMSCRIPTEN__
        if (started_) renderNext();
#endif
    }
    bool ready() const { return started_ && done_.load() == recipes_.size(); }
    const std::vector<std::shared_ptr<engine::AudioClip>>& finish() {
        std::lock_guard<std::mutex> guard(lock_);
#ifdef __EMSCRIPTEN__
        while (renderNext()) {
        }
#endif
        for (auto& w : workers_)
            if (w.joinable()) w.join();
        workers_.clear();
        return clips_;
    }

private:
    // The next clip nobody has taken; false once there is none (or the bank is abandoned).
    bool renderNext() {
        const size_t i = next_++;
        if (i >= recipes_.size() || abandon_) return false;
        clips_[i] = recipes_[i].synth.build(recipes_[i].name, kStored, &abandon_);
        ++done_;
        return true;
    }

    std::mutex lock_;
    bool started_ = false;
    std::vector<Recipe> recipes_;
    std::vector<std::shared_ptr<engine::AudioClip>> clips_;
    std::vector<std::thread> workers_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> done_{0};
    std::atomic<unsigned> working_{0};
    std::atomic<bool> abandon_{false};
};

// The play music: nine long loops, each made the first time it is asked for (or
// prepared ahead on a worker), once per process, so start-up does not pay for them.
class MusicBank {
public:
    static MusicBank& shared() {
        static MusicBank bank;
        return bank;
    }
    ~MusicBank() { abandon(); }
    // A track still being made is dropped: quitting does not wait for it.
    void abandon() {
        abandon_ = true;
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& w : workers_)
            if (w.joinable()) w.join();
        workers_.clear();
    }

    // A worker, ahead of the track's play, makes it in two passes: twice the work, a
    // third of the memory (a track's floats are 6 MB, its samples 3 MB). Asked for
    // when it is played (the page, which has no workers, or a track nobody prepared),
    // it is made once, in floats, so the wait is as short as it can be.
    std::shared_ptr<engine::AudioClip> get(int track, bool onWorker = false) {
        std::lock_guard<std::mutex> guard(trackLock_[static_cast<size_t>(track)]);
        auto& clip = clips_[static_cast<size_t>(track)];
        if (!clip && !abandon_) {
            const Synth music = composeMusic(musicStyle(track));
            const std::string& name = SoundList::PlayMusic(track);
            clip = onWorker ? music.buildInTwoPasses(name, &abandon_) : music.build(name, kStored, &abandon_);
            if (clip) ++made_;
            if (onWorker) giveBackScratch();
        }
        return clip;
    }
    // For a mixer nobody hears (no sound device, a headless run): as long as the track,
    // and silent, so nothing waits (or holds memory) for nine long loops made for nobody.
    std::shared_ptr<engine::AudioClip> silent(int track) {
        std::lock_guard<std::mutex> guard(trackLock_[static_cast<size_t>(track)]);
        auto& clip = silent_[static_cast<size_t>(track)];
        if (!clip) {
            // The track's loop length, without composing its notes.
            const size_t length = Synth().loopLength(musicSeconds(musicStyle(track))).length();
            clip = engine::AudioClip::silence(SoundList::PlayMusic(track), length);
            ++made_;
        }
        return clip;
    }
    void prepare(int track) {
#ifdef __EMSCRIPTEN__
        (void)track;  // a page has no threads: the track is made when it is first played
        (void)asked_;
#else
        std::lock_guard<std::mutex> guard(lock_);
        if (asked_[static_cast<size_t>(track)]) return;
        asked_[static_cast<size_t>(track)] = true;
        workers_.emplace_back([this, track] { get(track, true); });
#endif
    }
    int made() const { return made_.load(); }

private:
    std::mutex lock_;
    std::array<std::mutex, SoundList::kMusicTracks> trackLock_;
    std::array<std::shared_ptr<engine::AudioClip>, SoundList::kMusicTracks> clips_;
    std::array<std::shared_ptr<engine::AudioClip>, SoundList::kMusicTracks> silent_;
    std::array<bool, SoundList::kMusicTracks> asked_{};
    std::vector<std::thread> workers_;
    std::atomic<int> made_{0};
    std::atomic<bool> abandon_{false};
};

int musicTrackOf(std::string_view name) {
    for (int t = 0; t < SoundList::kMusicTracks; ++t)
        if (name == SoundList::PlayMusic(t)) return t;
    return -1;
}

// Puts the clips into one engine's resources once they are all ready (on the desktop
// by the end of the first frame), or at once when a sound is asked for earlier.
class SoundLoader : public engine::Subsystem {
public:
    void onLateUpdate() override {
        if (registered_) return;
        SoundBank::shared().step();
        if (SoundBank::shared().ready()) registerAll();
#ifdef __EMSCRIPTEN__
        else engine::Engine::current().demand().nextFrame();  // the next clip, even on a still screen
#endif
    }
    void registerAll() {
        if (registered_) return;
        for (const auto& clip : SoundBank::shared().finish()) engine::registerSound(clip);
        registered_ = true;
    }

private:
    bool registered_ = false;
};

bool heard() {
    const engine::Mixer* mixer = engine::AudioSystem::currentMixer();
    return mixer && mixer->audible();
}

void ensureLoaded(std::string_view name) {
    if (!engine::Engine::exists()) return;
    auto* loader = engine::Engine::current().subsystem<SoundLoader>();
    if (!loader) return;
    loader->registerAll();
    const int track = musicTrackOf(name);
    if (track >= 0 &&
        !engine::Engine::current().resources().load<engine::AudioClip>(std::string(Data::path_sound) + std::string(name)))
        engine::registerSound(heard() ? MusicBank::shared().get(track) : MusicBank::shared().silent(track));
}

}  // namespace

void prepareMusic(std::string_view name) {
    if (!engine::Engine::exists() || !heard()) return;
    if (const int track = musicTrackOf(name); track >= 0) MusicBank::shared().prepare(track);
}

int musicTracksMade() { return MusicBank::shared().made(); }

void stopSoundWorkers() {
    SoundBank::shared().abandon();
    MusicBank::shared().abandon();
}

void registerGameSounds(engine::Engine& engine) {
    SoundBank& bank = SoundBank::shared();
    bank.start();
    SoundLoader& loader = engine.addSubsystem<SoundLoader>();
    SoundManager::SetClipSource(ensureLoaded, prepareMusic);
    // Later engines (tests make many) find the clips already rendered.
    if (bank.ready()) loader.registerAll();
}

}  // namespace volley
