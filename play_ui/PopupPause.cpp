#include "play_ui/PopupPause.h"

#include <string>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "play_ui/CtrUI.h"
#include "play_ui/SettingsControls.h"

namespace volley {

namespace {
// A stored number out of range plays the first track (SoundList::PlayMusic); the arrows
// step from it without arithmetic that could overflow at the int's ends.
bool knownTrack(int track) { return track >= 0 && track < PopupPause::kTracks; }
int nextTrack(int track) { return knownTrack(track) && track + 1 < PopupPause::kTracks ? track + 1 : 0; }
int previousTrack(int track) { return knownTrack(track) && track > 0 ? track - 1 : PopupPause::kTracks - 1; }
}  // namespace

std::string musicLabel(int track) { return "Music " + std::to_string(knownTrack(track) ? track + 1 : 1); }

void PopupPause::UIReset() {
    if (canvasGroup) {
        object().engine().tweens().kill(canvasGroup);
        canvasGroup->setAlpha(0);
    }
    // Hides the switch's whole parent object, not just the switch.
    if (_Switch && _Switch->object().parent()) _Switch->object().parent()->setActive(false);
}

void PopupPause::fadeTo(float alpha, bool thenHide) {
    // Without a canvas group there is nothing to fade: a hide takes effect at once, and a show
    // needs no more than the setActive in Open.
    if (!canvasGroup) {
        if (thenHide) object().setActive(false);
        return;
    }
    engine::CanvasGroup* g = canvasGroup;
    auto& tw = object().engine().tweens();
    // Reopening during the closing fade must stop it, or its completion would switch off the popup
    // that has just been opened.
    tw.kill(g);
    // The popup stops game time, so its own fades run on real time.
    engine::Tween t = engine::doFade(*g, alpha, 0.15f).setEase(engine::Ease::OutCubic).setUpdate(true);
    if (thenHide) {
        engine::SceneObject* self = &object();
        t.onComplete([self] { self->setActive(false); });
    }
}

// The guard makes a repeated call harmless: the clock is stopped and the fade started once per
// pause.
void PopupPause::Open() {
    if (isOn) return;
    isOn = true;
    engine::Time::setTimeScale(0);
    if (textBest) textBest->setText(Utility::ChangeThousandsSeparator(GameData::BestScore()));
    object().setActive(true);
    fadeTo(1, false);
    showTrack();
    prepareNeighbours();
}

void PopupPause::Close() {
    if (!isOn) return;
    isOn = false;
    playEffect(SoundList::sound_common_btn_in);
    // Back to the volley's speed: a fast-forwarded volley goes on fast.
    CtrUI* ui = CtrUI::instance();
    // A volley at 3x stands at 0 during the pause and resumes at 3. The speed is read now rather
    // than saved by Open, so a change made during the pause counts. Without a CtrUI the clock
    // returns to 1.
    engine::Time::setTimeScale(ui ? static_cast<float>(ui->fastForwardSpeed) : 1.0f);
    fadeTo(0, true);
}

void PopupPause::Click_Home() {
    playEffect(SoundList::sound_common_btn_in);
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_home);
}

void PopupPause::Click_Again() {
    playEffect(SoundList::sound_common_btn_in);
    if (PlayManager* pm = PlayManager::Instance()) pm->LoadScene(Data::scene_play);
    playEffect(SoundList::sound_play_sfx_in);
}

// Tracks 0..8 both ways round; a stored number out of range starts over from either end.
void PopupPause::Click_Music_Right_Arrow() {
    GameData::BgmCount(nextTrack(GameData::BgmCount()));
    showTrack();
    playTrack();
}

void PopupPause::Click_Music_Left_Arrow() {
    GameData::BgmCount(previousTrack(GameData::BgmCount()));
    showTrack();
    playTrack();
}

void PopupPause::playTrack() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayBGM(SoundList::PlayMusic(GameData::BgmCount()));
    prepareNeighbours();
}

// The arrows' next tracks are made while the player looks, so a switch is immediate.
void PopupPause::prepareNeighbours() {
    const int track = GameData::BgmCount();
    SoundManager::PrepareClip(SoundList::PlayMusic(nextTrack(track)));
    SoundManager::PrepareClip(SoundList::PlayMusic(previousTrack(track)));
}

void PopupPause::showTrack() {
    if (textMusic) textMusic->setText(musicLabel(GameData::BgmCount()));
}

// Changes only the look and the touch response of the music row: when off, it is darkened and its
// group stops taking taps. Playback is not touched here.
void PopupPause::SetMusicOnOff(bool value) {
    const engine::Color c = Utility::HexToColor(value ? "dbd5e4" : "3b3253");
    if (textMusic) textMusic->setColor(c);
    if (imageArrowR) imageArrowR->setColor(c);
    if (imageArrowL) imageArrowL->setColor(c);
    if (musicGroup) musicGroup->setBlocksRaycasts(value);
}

void PopupPause::SetSoundButton(bool value) {
    // Both sprites must be present, on at index 0 and off at index 1; with fewer the button keeps
    // its current picture.
    if (!soundButton || spriteSoundButton.size() < 2) return;
    soundButton->setSprite(spriteSoundButton[value ? 0 : 1]);
}

}  // namespace volley
