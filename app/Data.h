#pragma once
// Volume settings, the language code and the fixed names shared across the game.
#include <string>

namespace volley {

class Data {
public:
    static constexpr const char* version = "1.0.0";
    static constexpr const char* path_sound = "Sounds/";
    static constexpr const char* scene_splash = "0_Splash";
    static constexpr const char* scene_title = "1_Title";
    static constexpr const char* scene_home = "2_Home";
    static constexpr const char* scene_play = "3_Play";
    static constexpr const char* scene_result = "4_Result";

    static float VolumeEffect();
    static void VolumeEffect(float value);
    static float VolumeMusic();
    static void VolumeMusic(float value);

    // Two-letter code of the device language; "US" for Chinese and anything unknown.
    static std::string GetSystemLanguageLetter();
    static std::string LanguageLetter(const std::string& languageName);
};

}  // namespace volley
