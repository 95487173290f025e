/*
 * Offers the names that SoundManager turns into clip paths, in two forms. Fixed names are
 * compile-time constants, usable without building anything, while variant and music names come
 * from functions that return references to strings kept for the life of the program. AllClipNames
 * gathers the fixed and variant names so that SoundManager::PrepareEffects can load them ahead of
 * play.
 */
#pragma once
// Names of the sound clips. Each fixed name is its own clip name; the block-break and
// camera-flash sets pick one of their variants at random on every read.
#include <string>
#include <vector>

namespace volley {

// Everything here is static, so no object is needed. The functions only choose names; loading and
// playing are left to SoundManager.
class SoundList {
public:
    // The text of each constant is the lookup key: LoadClip appends it to the sound path.
    // Spellings such as "comback" are therefore part of the key, and changing one makes the lookup
    // ask for a different clip.
    static constexpr const char* ball_bounce = "ball_bounce";
    static constexpr const char* sound_common_btn_in = "sound_common_btn_in";
    static constexpr const char* sound_common_btn_close = "sound_common_btn_close";
    static constexpr const char* sound_common_btn_sub = "sound_common_btn_sub";
    // This music is a fixed name and so is in AllClipNames, unlike the play scene's tracks from
    // PlayMusic.
    static constexpr const char* sound_home_bgm = "sound_home_bgm";
    static constexpr const char* sound_play_sfx_in = "sound_play_sfx_in";
    static constexpr const char* sound_play_sfx_ball = "sound_play_sfx_ball";
    static constexpr const char* sound_play_sfx_ball_launch = "sound_play_sfx_ball_launch";
    static constexpr const char* sound_play_sfx_addball = "sound_play_sfx_addball";
    static constexpr const char* sound_play_sfx_block_down = "sound_play_sfx_block_down";
    static constexpr const char* sound_play_sfx_ball_comback = "sound_play_sfx_ball_comback";
    static constexpr const char* sound_play_sfx_ball_comback_last = "sound_play_sfx_ball_comback_last";
    static constexpr const char* sound_common_sfx_swipe = "sound_common_sfx_swipe";
    static constexpr const char* sound_skin_btn_equip = "sound_skin_btn_equip";
    static constexpr const char* sound_result_sfx_levelup = "sound_result_sfx_levelup";
    static constexpr const char* sound_common_sfx_coin = "sound_common_sfx_coin";
    static constexpr const char* sound_common_sfx_gem = "sound_common_sfx_gem";
    static constexpr const char* sound_common_sfx_error = "sound_common_sfx_error";
    static constexpr const char* sound_common_sfx_get_skinmp3 = "sound_common_sfx_get_skinmp3";
    static constexpr const char* sound_play_sfx_lucky = "sound_play_sfx_lucky";
    // These three are separate fixed names, not a random set: the caller decides which one to use.
    static constexpr const char* sound_play_sfx_allclearbonus0 = "sound_play_sfx_allclearbonus0";
    static constexpr const char* sound_play_sfx_allclearbonus1 = "sound_play_sfx_allclearbonus1";
    static constexpr const char* sound_play_sfx_allclearbonus2 = "sound_play_sfx_allclearbonus2";
    static constexpr const char* sound_play_common_sfx_ballcollect = "sound_play_common_sfx_ballcollect";
    static constexpr const char* sound_play_sfx_block_destroy_big = "sound_play_sfx_block_destroy_big";
    static constexpr const char* sound_home_btn_start = "sound_home_btn_start";
    static constexpr const char* sound_play_sfx_pause = "sound_play_sfx_pause";
    static constexpr const char* sound_play_sfx_resume = "sound_play_sfx_resume";
    static constexpr const char* sound_continue_sfx_default = "sound_continue_sfx_default";
    static constexpr const char* sound_gameover_sfx_newhighscore = "sound_gameover_sfx_newhighscore";
    static constexpr const char* sound_gameover_sfx_default = "sound_gameover_sfx_default";
    static constexpr const char* sound_play_sfx_revival = "sound_play_sfx_revival";
    static constexpr const char* sound_result_sfx_score = "sound_result_sfx_score";
    static constexpr const char* sound_rocket_sfx_cool = "sound_rocket_sfx_cool";
    static constexpr const char* sound_rocket_sfx_ready = "sound_rocket_sfx_ready";
    static constexpr const char* sound_rocket_sfx_launch = "sound_rocket_sfx_launch";

    // Block sets 1 to 5 hold three variants each. Every call draws a random number, so two calls
    // in a row may name different clips, and each call also moves the random sequence on.
    static const std::string& sound_play_sfx_block1_destory();
    static const std::string& sound_play_sfx_block2_destory();
    static const std::string& sound_play_sfx_block3_destory();
    static const std::string& sound_play_sfx_block4_destory();
    static const std::string& sound_play_sfx_block5_destory();
    // The sixth combo level reuses the fifth set of clips.
    static const std::string& sound_play_sfx_block6_dsstory();
    // Picks among five variants, where the block sets have three.
    static const std::string& sound_gameover_sfx_cameraflash();

    // Every clip made at start: the fixed names and every variant.
    static const std::vector<std::string>& AllClipNames();

    // The play scene's music, tracks 0..8 ("Music 1".."Music 9"), each made when
    // first asked for. A number out of range plays track 0.
    static constexpr int kMusicTracks = 9;
    // Returns the name only and starts nothing. The same track always gives the same name, which
    // matters to SoundManager::PlayBGM: it compares the name with the current clip's to let music
    // that is already playing carry on.
    static const std::string& PlayMusic(int track);
};

}  // namespace volley
