/*
 * Keeps the clip names in static storage and hands them out by const reference. The first call
 * that reaches names() builds the one Names object, which expands the numbered variants and joins
 * them with the fixed names in a flat list. AllClipNames returns that list, while the block and
 * camera flash accessors draw a random variant from the same object. PlayMusic has its own table,
 * built on its first call, and does not add its names to the list.
 */
#include "app/SoundList.h"

#include <array>

#include "platform/core/Random.h"

namespace volley {

namespace {
// A set of variants; a read picks one.
template <int N> struct Variants {
    std::array<std::string, N> names;
    explicit Variants(const char* stem) {
        // Suffixes count from 0, so a stem with N = 3 gets the endings 0, 1 and 2.
        for (int i = 0; i < N; ++i) names[static_cast<size_t>(i)] = stem + std::to_string(i);
    }
    // The upper bound has to be exclusive, as N itself would index past the array. Each call draws
    // anew, so two reads in a row can name different variants.
    const std::string& pick() const { return names[static_cast<size_t>(engine::Random::effects().rangeInt(0, N))]; }
};

// Every name is made at once, with the list of clips made at start: a sound on
// a hit, even the first, allocates nothing, and making them draws no random
// number.
struct Names {
    std::array<Variants<3>, 5> blocks{
        Variants<3>("sound_play_sfx_block1_destory"), Variants<3>("sound_play_sfx_block2_destory"),
        Variants<3>("sound_play_sfx_block3_destory"), Variants<3>("sound_play_sfx_block4_destory"),
        Variants<3>("sound_play_sfx_block5_destory")};
    Variants<5> cameraFlash{"sound_gameover_sfx_cameraflash"};
    std::vector<std::string> all;
    Names();
};

// The member initialisers have run before this body starts, so both kinds of variant set are ready
// to copy.
Names::Names() {
    using S = SoundList;
    all = {S::ball_bounce,
           S::sound_common_btn_in,
           S::sound_common_btn_close,
           S::sound_common_btn_sub,
           S::sound_home_bgm,
           S::sound_play_sfx_in,
           S::sound_play_sfx_ball,
           S::sound_play_sfx_ball_launch,
           S::sound_play_sfx_addball,
           S::sound_play_sfx_block_down,
           S::sound_play_sfx_ball_comback,
           S::sound_play_sfx_ball_comback_last,
           S::sound_common_sfx_swipe,
           S::sound_skin_btn_equip,
           S::sound_result_sfx_levelup,
           S::sound_common_sfx_coin,
           S::sound_common_sfx_gem,
           S::sound_common_sfx_error,
           S::sound_common_sfx_get_skinmp3,
           S::sound_play_sfx_lucky,
           S::sound_play_sfx_allclearbonus0,
           S::sound_play_sfx_allclearbonus1,
           S::sound_play_sfx_allclearbonus2,
           S::sound_play_common_sfx_ballcollect,
           S::sound_play_sfx_block_destroy_big,
           S::sound_home_btn_start,
           S::sound_play_sfx_pause,
           S::sound_play_sfx_resume,
           S::sound_continue_sfx_default,
           S::sound_gameover_sfx_newhighscore,
           S::sound_gameover_sfx_default,
           S::sound_play_sfx_revival,
           S::sound_result_sfx_score,
           S::sound_rocket_sfx_cool,
           S::sound_rocket_sfx_ready,
           S::sound_rocket_sfx_launch};
    // The 36 fixed names, 5 x 3 block variants and 5 camera flashes make 56 entries. A new set
    // must be appended here too, or PrepareEffects will not reach its clips.
    for (const auto& set : blocks) all.insert(all.end(), set.names.begin(), set.names.end());
    all.insert(all.end(), cameraFlash.names.begin(), cameraFlash.names.end());
}

const Names& names() {
    // Built on the first call and kept until the program exits, so references returned from it
    // stay valid.
    static const Names n;
    return n;
}
}  // namespace

const std::string& SoundList::sound_play_sfx_block1_destory() { return names().blocks[0].pick(); }
const std::string& SoundList::sound_play_sfx_block2_destory() { return names().blocks[1].pick(); }
const std::string& SoundList::sound_play_sfx_block3_destory() { return names().blocks[2].pick(); }
const std::string& SoundList::sound_play_sfx_block4_destory() { return names().blocks[3].pick(); }
const std::string& SoundList::sound_play_sfx_block5_destory() { return names().blocks[4].pick(); }
// Shares the fifth set with block 5.
const std::string& SoundList::sound_play_sfx_block6_dsstory() { return names().blocks[4].pick(); }
const std::string& SoundList::sound_gameover_sfx_cameraflash() { return names().cameraFlash.pick(); }

const std::string& SoundList::PlayMusic(int track) {
    static const std::array<std::string, kMusicTracks> names = [] {
        std::array<std::string, kMusicTracks> n;
        for (int i = 0; i < kMusicTracks; ++i) n[static_cast<size_t>(i)] = "sound_play_bgm" + std::to_string(i + 1);
        return n;
    }();
    // Tracks count from 0 but the names from 1: track 0 gives "sound_play_bgm1". A negative or too
    // large track falls back to that one.
    return names[static_cast<size_t>(track >= 0 && track < kMusicTracks ? track : 0)];
}

const std::vector<std::string>& SoundList::AllClipNames() { return names().all; }

}  // namespace volley
