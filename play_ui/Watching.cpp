/*
 * Runs the watching of a kept game by swapping state. Start parses the replay, sets the session's
 * counters aside, puts a memory store in place of the player's and hands the replay to
 * ReplayRecorder; Leave puts it all back and loads the scene to return to. In between, speed and
 * skipping only alter the time scale. While active_ is true, player_ holds the player's real
 * store, so a watch has to end through Leave.
 */
#include "play_ui/Watching.h"

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/store/MemoryStore.h"
#include "play/Replay.h"
#include "play/ReplayRecorder.h"
#include "play_ui/CtrUI.h"

namespace volley {

Watching* Watching::of() {
    return engine::Engine::exists() ? engine::Engine::current().subsystem<Watching>() : nullptr;
}

bool Watching::now() {
    const Watching* w = of();
    return w && w->active_;
}

void Watching::TellCannotWatch() {
    PlayManager* pm = PlayManager::Instance();
    if (pm && pm->commonUI) pm->commonUI->SetToast(kCannotWatch);
}

// Each refusal comes before the first change of state, so a failed start leaves the player's store
// and counters as they were. The reason is logged, and also copied to why when that is not null.
bool Watching::Start(const std::string& replayText, const std::string& backTo, std::string* why) {
    PlayManager* pm = PlayManager::Instance();
    auto refuse = [why](const std::string& reason) {
        engine::Log::warning("Watching: " + reason);
        TellCannotWatch();
        if (why) *why = reason;
        return false;
    };
    ReplayRecorder* recorder = ReplayRecorder::of();
    if (!pm || !recorder) return refuse("the game is not registered");
    if (active_ || pm->isLoadScene) return refuse("a scene is loading");
    std::string error;
    const std::optional<Replay> replay = replayFromText(replayText, error);
    if (!replay) return refuse(error);

    // The watched game's sounds and music as the player set them; the rest of its
    // player is new.
    const float effects = Data::VolumeEffect(), music = Data::VolumeMusic();
    // Read before the swap and written again after it, when the same calls reach the new store.
    const int track = GameData::BgmCount();
    // These counters live in PlayManager rather than in the store, so swapping the store back
    // would not restore them.
    record_ = {pm->score, pm->turn, pm->countPlay, pm->countBreakeBrick, pm->countAllClear, pm->countLuckyBonus,
               pm->countHighestCombo};
    player_ = engine::Engine::current().swapStore(std::make_unique<engine::MemoryStore>());
    Data::VolumeEffect(effects);
    Data::VolumeMusic(music);
    GameData::BgmCount(track);
    backTo_ = backTo;
    speed_ = 1;
    // -1 stands for no skip under way.
    skipFrom_ = -1;
    active_ = true;
    recorder->PlayInScene(*replay);
    return true;
}

bool Watching::finished() const {
    const ReplayRecorder* recorder = ReplayRecorder::of();
    return active_ && recorder && recorder->outcome().over;
}

void Watching::NextSpeed() {
    if (!active_) return;
    // Steps up by one and wraps: with a maximum of 3, speed 2 gives 3 and speed 3 gives 1.
    speed_ = speed_ % kMaxSpeed + 1;
    ApplySpeed();
}

void Watching::SkipToNextTurn() {
    const ReplayRecorder* recorder = ReplayRecorder::of();
    if (!active_ || !recorder || finished()) return;
    // The turn count at the press is the mark that onLateUpdate compares with.
    skipFrom_ = recorder->game().turns();
    ApplySpeed();
}

float Watching::TimeScaleFor(int gameSpeed) const {
    if (!active_) return static_cast<float>(gameSpeed);
    // A volley at 2x watched at 3x runs at 6; a skip ignores both factors.
    return skipping() ? kSkipScale : static_cast<float>(gameSpeed * speed_);
}

void Watching::ApplySpeed() const {
    if (CtrUI* ui = CtrUI::instance()) ui->ApplySpeed();
}

void Watching::onLateUpdate() {
    if (!skipping()) return;
    const ReplayRecorder* recorder = ReplayRecorder::of();
    // A skip pressed at a count of 7 lasts until turns() reads something else. The end of the game
    // stops it too, as no further turn may come.
    if (recorder && recorder->game().turns() == skipFrom_ && !finished()) return;
    skipFrom_ = -1;
    ApplySpeed();
}

void Watching::Leave() {
    PlayManager* pm = PlayManager::Instance();
    if (!active_ || !pm || pm->isLoadScene) return;
    if (ReplayRecorder* recorder = ReplayRecorder::of()) {
        // A finished replay keeps its outcome; one cut short is abandoned first. Playback stops in
        // both cases.
        if (!recorder->outcome().over) recorder->Abandon("the watcher left");
        recorder->StopPlayback();
    }
    // The play scene writes nothing while watched (its pause and continue offers are
    // shut), so the player's store can come back before the scene goes.
    engine::Engine::current().swapStore(std::move(player_));
    pm->score = record_.score;
    pm->turn = record_.turn;
    pm->countPlay = record_.countPlay;
    pm->countBreakeBrick = record_.bricks;
    pm->countAllClear = record_.allClear;
    pm->countLuckyBonus = record_.lucky;
    pm->countHighestCombo = record_.combo;
    pm->isSaveGameStart = false;
    pm->resultShownAgain = backTo_ == Data::scene_result;
    active_ = false;
    skipFrom_ = -1;
    // The watch may end in the middle of a skip or at a higher speed, and the next scene must not
    // inherit that scale.
    engine::Time::setTimeScale(1);
    pm->LoadScene(backTo_);
}

}  // namespace volley
