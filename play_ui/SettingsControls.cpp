/*
 * Handles the input of the volume bars, the haptics switch and the buttons' press animation. A
 * bar's drag and release both go through takeSliderValue, which stores the volume, has
 * SoundManager apply it and then updates the icons. The buttons only animate a scale here and
 * carry no action of their own.
 */
#include "play_ui/SettingsControls.h"

#include <algorithm>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "play_ui/PopupPause.h"

namespace volley {

// ---------------------------------------------------------------- AudioBar

float AudioBar::Value() const {
    return sliderType == SliderType::Music ? Data::VolumeMusic() : Data::VolumeEffect();
}

void AudioBar::Value(float v) {
    if (sliderType == SliderType::Music)
        Data::VolumeMusic(v);
    else
        Data::VolumeEffect(v);
}

void AudioBar::awake() {
    slider = object().getComponent<engine::Slider>();
    // Set without notifying, because showing the stored volume is not a change by the player.
    if (slider) slider->setValueWithoutNotify(Value());
    SetIocn();
}

void AudioBar::takeSliderValue() {
    if (!slider) return;
    // The clamped value goes back to the slider as well, so a reading of 1.2 is both shown and
    // stored as 1.
    const float v = std::clamp(slider->value(), 0.0f, 1.0f);
    slider->setValueWithoutNotify(v);
    // Stored before SoundManager is told, since the calls below pass no value.
    Value(v);
    if (SoundManager* sm = SoundManager::Instance()) {
        if (sliderType == SliderType::Music)
            sm->SetBgmVolume();
        else
            sm->SetEffectVolume();
    }
    SetIocn();
}

void AudioBar::onDrag(const engine::PointerEventData&) { takeSliderValue(); }

void AudioBar::onPointerUp(const engine::PointerEventData&) {
    // A tap moves the slider without a drag; keep what it shows.
    takeSliderValue();
    playEffect(SoundList::sound_common_btn_in);
}

void AudioBar::SetIocn() {
    // Exactly 0 counts as muted, as does a missing slider; 0.01 is already on.
    const bool on = slider && slider->value() > 0;
    if (_PopupPause) _PopupPause->SetMusicOnOff(on);
    if (iconMude) iconMude->object().setActive(!on);
    if (audioIcon) audioIcon->setColor(on ? colorOn : colorMute);
}

// ---------------------------------------------------------------- Switch

void Switch::onPointerClick(const engine::PointerEventData&) { GameData::HapticOff(!GameData::HapticOff()); }

// ---------------------------------------------------------------- ButtonBase

void ButtonBase::awake() {
    target = &transform();
    if (isOtherTarget && object().childCount() > 0) target = &object().child(0)->transform();
}

void ButtonBase::onPointerDown(const engine::PointerEventData&) {
    if (!target) return;
    // A press can land during the 0.4 s spring of the last release; without the kill two tweens
    // would pull at the same scale.
    engine::killTweens(target);
    // Runs on real time, so buttons still respond while the pause popup holds the time scale at 0.
    engine::doScale(*target, 0.95f, 0.1f).setEase(engine::Ease::OutCubic).setUpdate(true);
}

void ButtonBase::onPointerUp(const engine::PointerEventData&) {
    if (!target) return;
    engine::killTweens(target);
    engine::doScale(*target, 1.0f, 0.4f).setEase(engine::Ease::OutElastic).setUpdate(true);
}

}  // namespace volley
