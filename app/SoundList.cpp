#include "app/SoundList.h"

#include <array>

#include "platform/core/Random.h"

namespace volley {

namespace {
// Each set's names are made once; a read picks one, so a sound on every hit
// allocates nothing.
template <int N> struct Variants {
    std::array<std::string, N> names;
    explicit Variants(const char* stem) {
        for (int i = 0; i < N; ++i) names[static_cast<size_t>(i)] = stem + std::to_string(i);
    }
    const std::string& pick() const { return names[static_cast<size_t>(engine::Random::range(0, N))]; }
};
}  // namespace

const std::string& SoundList::sound_play_sfx_block1_destory() {
    static const Variants<3> v("sound_play_sfx_block1_destory");
    return v.pick();
}
const std::string& SoundList::sound_play_sfx_block2_destory() {
    static const Variants<3> v("sound_play_sfx_block2_destory");
    return v.pick();
}
const std::string& SoundList::sound_play_sfx_block3_destory() {
    static const Variants<3> v("sound_play_sfx_block3_destory");
    return v.pick();
}
const std::string& SoundList::sound_play_sfx_block4_destory() {
    static const Variants<3> v("sound_play_sfx_block4_destory");
    return v.pick();
}
const std::string& SoundList::sound_play_sfx_block5_destory() {
    static const Variants<3> v("sound_play_sfx_block5_destory");
    return v.pick();
}
const std::string& SoundList::sound_play_sfx_block6_dsstory() {
    static const Variants<3> v("sound_play_sfx_block5_destory");
    return v.pick();
}
const std::string& SoundList::sound_gameover_sfx_cameraflash() {
    static const Variants<5> v("sound_gameover_sfx_cameraflash");
    return v.pick();
}

const std::string& SoundList::PlayMusic(int track) {
    static const std::array<std::string, kMusicTracks> names = [] {
        std::array<std::string, kMusicTracks> n;
        for (int i = 0; i < kMusicTracks; ++i) n[static_cast<size_t>(i)] = "sound_play_bgm" + std::to_string(i + 1);
        return n;
    }();
    return names[static_cast<size_t>(track >= 0 && track < kMusicTracks ? track : 0)];
}

const std::vector<std::string>& SoundList::AllClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {
            ball_bounce,
            sound_common_btn_in,
            sound_common_btn_close,
            sound_common_btn_sub,
            sound_home_bgm,
            sound_play_sfx_in,
            sound_play_sfx_ball,
            sound_play_sfx_ball_launch,
            sound_play_sfx_addball,
            sound_play_sfx_block_down,
            sound_play_sfx_ball_comback,
            sound_play_sfx_ball_comback_last,
            sound_common_sfx_swipe,
            sound_skin_btn_equip,
            sound_result_sfx_levelup,
            sound_common_sfx_coin,
            sound_common_sfx_gem,
            sound_common_sfx_error,
            sound_common_sfx_get_skinmp3,
            sound_play_sfx_lucky,
            sound_play_sfx_allclearbonus0,
            sound_play_sfx_allclearbonus1,
            sound_play_sfx_allclearbonus2,
            sound_play_common_sfx_ballcollect,
            sound_play_sfx_block_destroy_big,
            sound_home_btn_start,
            sound_play_sfx_pause,
            sound_play_sfx_resume,
            sound_continue_sfx_default,
            sound_gameover_sfx_newhighscore,
            sound_gameover_sfx_default,
            sound_play_sfx_revival,
            sound_result_sfx_score,
            sound_rocket_sfx_cool,
            sound_rocket_sfx_ready,
            sound_rocket_sfx_launch,
        };
        for (int set = 1; set <= 5; ++set)
            for (int k = 0; k < 3; ++k) v.push_back("sound_play_sfx_block" + std::to_string(set) + "_destory" + std::to_string(k));
        for (int k = 0; k < 5; ++k) v.push_back("sound_gameover_sfx_cameraflash" + std::to_string(k));
        return v;
    }();
    return names;
}

}  // namespace volley
