#pragma once
// The pause popup: stops game time, shows the best score, the volume bars and the
// music track (whose arrows switch the music), and leads home or to a new game.
#include <string>
#include <vector>

#include "app/SoundList.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace volley {

class Switch;

class PopupPause : public engine::Component {
public:
    static constexpr int kTracks = SoundList::kMusicTracks;

    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Text* textBest = nullptr;
    Switch* _Switch = nullptr;
    bool isOn = false;
    engine::Image* soundButton = nullptr;
    std::vector<engine::SpriteRef> spriteSoundButton;  // on, off
    engine::Text* textMusic = nullptr;
    engine::Image* imageArrowR = nullptr;
    engine::Image* imageArrowL = nullptr;
    engine::CanvasGroup* musicGroup = nullptr;

    void UIReset();
    void Open();
    void Close();
    void Click_Home();
    void Click_Again();
    void Click_Music_Left_Arrow();
    void Click_Music_Right_Arrow();
    void SetMusicOnOff(bool value);
    void SetSoundButton(bool value);

private:
    void fadeTo(float alpha, bool thenHide);
    void showTrack();
    // Switches the music to the stored track (the play scene's music, with its fade).
    void playTrack();
    void prepareNeighbours();
};

// "Music {0}" for a stored track number.
std::string musicLabel(int track);

}  // namespace volley
