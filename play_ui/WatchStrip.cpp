/*
 * Shows the state and speed of a watched replay and passes its buttons on to Watching. awake
 * decides once whether the strip stays: without a watch it deactivates its object, otherwise it
 * shuts the player's controls. The click handlers change Watching alone, and update brings the
 * result back to the labels through Show.
 */
#include "play_ui/WatchStrip.h"

#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "play_ui/CtrUI.h"
#include "play_ui/Watching.h"

namespace volley {

void WatchStrip::awake() {
    if (!Watching::now()) {
        object().setActive(false);
        return;
    }
    for (engine::Button* b : playerControls)
        if (b) b->setInteractable(false);
    if (pauseButton) pauseButton->setActive(false);
    Show();
}

void WatchStrip::update() {
    const Watching* w = Watching::of();
    if (!w || !w->active()) return;
    // shownEnd_ latches, so the skip button is hidden once and the label stays at the end text.
    if (w->finished() && !shownEnd_) {
        shownEnd_ = true;
        if (buttonSkip) buttonSkip->setActive(false);
    }
    Show();
}

void WatchStrip::Show() {
    const Watching* w = Watching::of();
    if (!w) return;
    if (textState) textState->setText(shownEnd_ ? "THE END" : w->skipping() ? "SKIPPING" : "WATCHING");
    // Made only when it changes: a watched volley's frames allocate no more than a played one's.
    if (textSpeed && w->speed() != shownSpeed_) {
        shownSpeed_ = w->speed();
        textSpeed->setText(speedLabel(shownSpeed_));
    }
}

void WatchStrip::Click_WatchSpeed() {
    playEffect(SoundList::sound_common_btn_in);
    if (Watching* w = Watching::of()) w->NextSpeed();
}

void WatchStrip::Click_WatchSkip() {
    playEffect(SoundList::sound_common_btn_in);
    if (Watching* w = Watching::of()) w->SkipToNextTurn();
}

void WatchStrip::Click_WatchLeave() {
    playEffect(SoundList::sound_common_btn_in);
    if (Watching* w = Watching::of()) w->Leave();
}

}  // namespace volley
