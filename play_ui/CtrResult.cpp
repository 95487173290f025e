/*
 * Settles a finished game and then plays it back as an animated sequence. awake() either works out
 * and stores the results or, when the screen is shown again, only reads them back; start() then
 * runs ResultCo(), which counts up from the values as they stood before storing. The experience
 * plan made in storeResult() is shared state: GetExp() consumes it one step at a time through
 * nextStep_, and its completion callbacks chain into LevelUp() and the next step. isExpAnimation
 * holds the coroutine until that chain ends, and isShow blocks the back key and watching until the
 * buttons appear.
 */
#include "play_ui/CtrResult.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/RankingClient.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/services/RewardedAds.h"
#include "platform/core/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "play/ReplayRecorder.h"
#include "play_ui/Watching.h"

namespace volley {

namespace {

// The widgets are optional here: a null text is skipped, so the sequence runs the same without it.
void setText(engine::Text* t, const std::string& value) {
    if (t) t->setText(value);
}

// Hides by scale, leaving the active flag alone; popIn() later grows the same object back to 1. An
// object that is never popped in stays invisible, which is how a watch button without a replay is
// kept off the screen.
void scaleTo0(engine::SceneObject* o) {
    if (o) o->transform().setLocalScale({0, 0, 1});
}

void popIn(engine::SceneObject* o, float duration, engine::Ease ease) {
    if (o) engine::doScale(o->transform(), 1.0f, duration).setEase(ease);
}

// The shortest text that reads back as the same float: 627 -> "627", 91.96 -> "91.96".
std::string floatText(float v) {
    // Shortest-form float text fits well within 32 characters, so the result code is not checked.
    // to_chars writes no terminating zero, hence the string is built from the pointer range.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

// For example, turn 10, score 1000, one lucky bonus and two all-clears give 40 + 40 + 9 + 18 = 107
// experience, 2 + 10 + 5 + 10 = 27 coins and 1 + 2 = 3 gems.
CtrResult::Rewards CtrResult::RewardsFor(int turnReached, int finalScore, int luckyBonus, int allClear) {
    const float t = static_cast<float>(turnReached);
    const float s = static_cast<float>(finalScore);
    const float k = static_cast<float>(luckyBonus);
    const float a = static_cast<float>(allClear);
    Rewards r;
    r.exp = ((t * 4.0f + s * 0.04f) + k * 9.0f) + a * 9.0f;
    // The sum is truncated below, so regrouping these float additions could tip a value across a
    // whole number and change the payout by a coin.
    const float coins = ((s * 0.002f + t) + k * 5.0f) + a * 5.0f;
    r.coin = TruncateToInt(coins);  // towards zero: 6.998 pays 6
    r.gem = SaturatingAdd(luckyBonus, allClear);
    return r;
}

// Walks the added experience through the levels without touching any stored data. Suppose level 1
// needs 100 and level 2 needs 150: starting at level 1 with 80 and adding 50 gives 130, so the
// steps are {50, level 2, level-up} and {30, level 2, no level-up}, ending at level 2 with 30. A
// level below 1 is raised to 1, and non-finite experience counts as 0.
CtrResult::ExpPlan CtrResult::PlanExp(int level, float exp, float addexp) {
    ExpPlan plan;
    plan.level = std::max(1, level);
    plan.exp = std::isfinite(exp) ? exp : 0.0f;
    float add = std::isfinite(addexp) ? addexp : 0.0f;
    int levelUps = 0;
    for (;;) {
        const float e = plan.exp + add;
        const float m = GameData::MaxExpForLevel(plan.level);
        if (e >= m && levelUps < kMaxLevelUps && plan.level < std::numeric_limits<int>::max()) {
            const float rest = e - m;
            ++levelUps;
            plan.level += 1;
            plan.exp = 0;
            plan.steps.push_back({add, plan.level, true});
            // An exact fill ends on the level-up itself, with no empty step after it; the level
            // and a bar of 0 are already set.
            if (rest == 0) break;
            add = rest;  // the next level's bar fills from 0 with what is left over
            continue;
        }
        plan.exp += add;
        plan.steps.push_back({add, plan.level, false});
        break;
    }
    // With 11 level-ups a jump would replace just one step, so they are all kept. With 15 from
    // level 1, the first ten steps reach level 11 and the eleventh is rewritten to end at level
    // 16. Only the steps shown are shortened; plan.level and plan.exp keep the full result.
    if (levelUps > kShownLevelUps + 1) {
        // The levels past the shown ones go up in one step.
        std::vector<ExpStep> shown(plan.steps.begin(), plan.steps.begin() + kShownLevelUps);
        ExpStep jump = plan.steps[kShownLevelUps];
        // Level-up steps come before the single partial one, so index levelUps - 1 is the last
        // level-up.
        jump.levelAfter = plan.steps[static_cast<size_t>(levelUps) - 1].levelAfter;
        shown.push_back(jump);
        if (!plan.steps.back().levelUp) shown.push_back(plan.steps.back());
        plan.steps = std::move(shown);
    }
    return plan;
}

void CtrResult::storeResult() {
    PlayManager* pm = PlayManager::Instance();
    if (pm) pm->countPlay = SaturatingAdd(pm->countPlay, 1);
    // The best, level and experience must be read before the writes further down, because the
    // screen animates from these old values to the new ones.
    bestScore = GameData::BestScore();
    shownLevel_ = GameData::PlayerLevel();
    shownExp_ = GameData::PlayerExp();
    score = pm ? pm->score : 0;
    turn = pm ? pm->turn : 0;
    // A game in which no brick was broken pays nothing; its score, turn and replay are still
    // stored.
    pays_ = pm && pm->countBreakeBrick >= 1;
    if (pays_) {
        rewards_ = RewardsFor(turn, score, pm->countLuckyBonus, pm->countAllClear);
        plan_ = PlanExp(shownLevel_, shownExp_, rewards_.exp);
    }

    // The game's inputs, when it was recorded from its start; a stored replay never
    // names another game than the score beside it.
    std::string replay;
    if (ReplayRecorder* r = ReplayRecorder::of(); r && r->EndGame(score, turn)) replay = replayToText(r->game());

    // One group: the statistics, the saved game, the best, the rewards, the level and
    // the replays.
    auto group = GameData::Group();
    GameData::SaveData();
    // This game becomes the saved game a replay resumes.
    GameData::Score(score);
    GameData::Turn(turn);
    // An empty replay is written too, replacing the previous game's, so the watch button cannot
    // offer a different game from the one just stored.
    GameData::ReplayLast(replay);
    if (score > bestScore) {  // a tie is not a new best
        GameData::BestScore(score);
        // The turn of the best-scoring game, not the furthest turn ever reached.
        GameData::BestTurn(turn);
        GameData::ReplayBest(replay);
    }
    if (pays_) {
        GameData::Coin(SaturatingAdd(GameData::Coin(), rewards_.coin));
        GameData::Gem(SaturatingAdd(GameData::Gem(), rewards_.gem));
        GameData::PlayerLevel(plan_.level);
        GameData::PlayerExp(plan_.exp);
    }
}

// The best read here already includes this game, so ResultCo() finds no higher score and skips the
// celebration; pays_ off skips the badges and the bar.
void CtrResult::readResult() {
    PlayManager* pm = PlayManager::Instance();
    bestScore = GameData::BestScore();
    shownLevel_ = GameData::PlayerLevel();
    shownExp_ = GameData::PlayerExp();
    score = pm ? pm->score : 0;
    turn = pm ? pm->turn : 0;
    pays_ = false;
}

void CtrResult::awake() {
    PlayManager* pm = PlayManager::Instance();
    if (pm && pm->resultShownAgain) {
        // The flag is used up at once, so the next game's result is stored and paid as usual.
        pm->resultShownAgain = false;
        readResult();
    } else {
        storeResult();
        // A new best goes to the ranking server in the background, when there is one.
        if (RankingClient* ranking = RankingClient::current(object().engine())) ranking->Sync();
    }
    if (textNotSaving) textNotSaving->object().setActive(object().engine().store().savesFailing());

    scaleTo0(objRibon);
    scaleTo0(buttonHome);
    scaleTo0(buttonPlay);
    scaleTo0(buttonReplay);
    scaleTo0(buttonWatchBest);
    scaleTo0(buttonWatchLast);
    scaleTo0(coinObject);
    scaleTo0(gemObject);
    if (levelupText) levelupText->setAlpha(0);

    // The bar and level label start from the values before the rewards; GetExp() moves them on.
    if (slideExpBar) slideExpBar->setValue(shownExp_ / GameData::MaxExpForLevel(shownLevel_));
    setText(textLv, std::to_string(shownLevel_));
    setText(textTurn, "Turn " + std::to_string(turn));
    setText(textBestScore, Utility::ChangeThousandsSeparator(bestScore));
}

void CtrResult::start() {
    PlayManager* pm = PlayManager::Instance();
    if (pm && pm->commonUI && pm->commonUI->_CoinGem) pm->commonUI->_CoinGem->Hide();
    playEffect(SoundList::sound_gameover_sfx_default);
    object().setActive(true);
    startCo(ResultCo());
}

engine::Co CtrResult::ResultCo() {
    isShow = true;
    PlayManager* pm = PlayManager::Instance();
    SoundManager* sm = SoundManager::Instance();
    auto& tw = object().engine().tweens();
    // The score member becomes the running counter below, so the real result is kept apart for the
    // comparison and the final text.
    const int finalScore = score;

    score = 0;
    tw.kill(&score);
    tw.toInt(&score, &object(), [this] { return score; }, [this](int v) { score = v; }, finalScore, 0.5f);
    if (sm) sm->PlayEffectLoop(SoundList::sound_result_sfx_score);
    // The count runs on its own half-second clock, and the tween is ended after the loop, so the
    // exact final number is shown whatever the frame timing was.
    for (float left = 0.5f; left > 0;) {
        setText(textScore, Utility::ChangeThousandsSeparator(score));
        co_await engine::nextFrame();
        left -= engine::Time::deltaTime();
    }
    tw.kill(&score, true);
    setText(textScore, Utility::ChangeThousandsSeparator(finalScore));

    // Works because bestScore still holds the old best from before storeResult() saved the new
    // one.
    if (finalScore > bestScore) {
        if (sm) sm->PlayEffectLoop(SoundList::sound_result_sfx_score);
        if (pm) pm->CameraSoundLoop();
        if (objRibon) objRibon->setActive(true);
        playEffect(SoundList::sound_gameover_sfx_newhighscore);
        popIn(objRibon, 0.35f, engine::Ease::OutBack);
        co_await engine::wait(0.2f);

        tw.kill(&bestScore);
        tw.toInt(&bestScore, &object(), [this] { return bestScore; }, [this](int v) { bestScore = v; }, finalScore,
                 0.5f);
        for (float left = 0.5f; left > 0;) {
            setText(textBestScore, Utility::ChangeThousandsSeparator(bestScore));
            co_await engine::nextFrame();
            left -= engine::Time::deltaTime();
        }
        tw.kill(&bestScore, true);
    }
    if (sm) sm->StopEffectLoop();
    setText(textBestScore, Utility::ChangeThousandsSeparator(bestScore));

    if (pays_) {
        // GetExp() raises isExpAnimation before it returns, so the wait below sees it straight
        // away. With no steps the flag stays false and the sequence goes on.
        if (!plan_.steps.empty()) GetExp(plan_.steps.front().add);
        GetCoin(rewards_.coin);
        GetGem(rewards_.gem);
    }
    while (isExpAnimation) co_await engine::nextFrame();

    co_await engine::wait(0.2f);
    popIn(buttonHome, 0.25f, engine::Ease::OutCubic);
    co_await engine::wait(0.1f);
    popIn(buttonPlay, 0.25f, engine::Ease::OutCubic);
    popIn(buttonReplay, 0.25f, engine::Ease::OutCubic);
    if (!GameData::ReplayBest().empty()) popIn(buttonWatchBest, 0.25f, engine::Ease::OutCubic);
    if (!GameData::ReplayLast().empty()) popIn(buttonWatchLast, 0.25f, engine::Ease::OutCubic);
    // From here on the back key and the watch buttons respond.
    isShow = false;
}

void CtrResult::GetCoin(int value) {
    setText(textCoin, Utility::ChangeThousandsSeparator(value));
    popIn(coinObject, 0.2f, engine::Ease::OutBack);
}

void CtrResult::GetGem(int value) {
    setText(textGem, Utility::ChangeThousandsSeparator(value));
    popIn(gemObject, 0.2f, engine::Ease::OutBack);
}

// The argument is only logged; the amount played comes from plan_. A call while a step is running,
// or after the last one, does nothing, so no step is skipped or played twice.
void CtrResult::GetExp(float addexp) {
    engine::Log::info("addexp : " + floatText(addexp));
    if (sliderAnim || nextStep_ >= plan_.steps.size()) return;
    const ExpStep step = plan_.steps[nextStep_++];
    sliderAnim = true;
    isExpAnimation = true;

    auto& tw = object().engine().tweens();
    engine::Slider* bar = slideExpBar;
    auto getter = [bar] { return bar ? bar->value() : 0.0f; };
    auto setter = [bar](float v) {
        if (bar) bar->setValue(v);
    };
    // The key matters only for kills; a scene without the bar still runs the step.
    const void* key = bar ? static_cast<const void*>(bar) : static_cast<const void*>(this);
    tw.kill(key);
    if (step.levelUp) {
        tw.toFloat(key, &object(), getter, setter, 1.0f, 0.5f).onComplete([this, step] {
            // Must be cleared before the chained GetExp() below, which would otherwise return at
            // its guard and leave isExpAnimation set, holding the coroutine for good.
            sliderAnim = false;
            // LevelUp() adds one, so the level is set one short first. For a jump ending at level
            // 16 this sets 15, and the label goes straight to 16.
            shownLevel_ = step.levelAfter - 1;
            LevelUp();
            if (nextStep_ < plan_.steps.size())
                GetExp(plan_.steps[nextStep_].add);
            else
                isExpAnimation = false;
        });
        return;
    }
    // After a level-up shownExp_ is 0, so this adds the carried rest; without one it adds to the
    // experience the player came in with.
    shownExp_ += step.add;
    tw.toFloat(key, &object(), getter, setter, shownExp_ / GameData::MaxExpForLevel(shownLevel_), 0.5f)
        .onComplete([this] {
            sliderAnim = false;
            isExpAnimation = false;
        });
}

void CtrResult::LevelUp() {
    playEffect(SoundList::sound_result_sfx_levelup);
    // The pulse loops endlessly, so it is started at the first level-up only; later ones find the
    // text active and leave it running.
    if (levelupText && !levelupText->object().activeSelf()) {
        levelupText->object().setActive(true);
        object().engine().tweens().kill(levelupText);
        engine::doFade(*levelupText, 1, 0.25f).setLoops(-1, engine::LoopType::Yoyo).setStep(kShowStep);
    }
    shownLevel_ = SaturatingAdd(shownLevel_, 1);
    shownExp_ = 0;
    if (slideExpBar) slideExpBar->setValue(0);
    setText(textLv, std::to_string(shownLevel_));
}

// Does not wait for the sequence: the rewards were stored in awake(), so leaving early cuts off
// only the show.
void CtrResult::leave(const char* sceneName) {
    PlayManager* pm = PlayManager::Instance();
    if (pm) pm->IsTouch(false);
    playEffect(SoundList::sound_common_btn_in);
    if (pm) pm->LoadScene(sceneName);
}

void CtrResult::Click_Home() { leave(Data::scene_home); }

// A new game from turn 1: the play scene resumes only when asked to.
void CtrResult::Click_Play() { leave(Data::scene_play); }

void CtrResult::Click_WatchBest() { watch(GameData::ReplayBest()); }

void CtrResult::Click_WatchLast() { watch(GameData::ReplayLast()); }

void CtrResult::watch(const std::string& replay) {
    PlayManager* pm = PlayManager::Instance();
    Watching* w = Watching::of();
    // Refused while the sequence runs or another scene is loading, so a watch cannot compete with
    // a load already started.
    if (isShow || !pm || pm->isLoadScene || !w) return;
    playEffect(SoundList::sound_common_btn_in);
    w->Start(replay, Data::scene_result);
}

void CtrResult::ClickReplay() {
    PlayManager* pm = PlayManager::Instance();
    if (pm) pm->IsTouch(false);
    if (auto* ads = object().engine().subsystem<engine::RewardedAds>()) {
        // The callback holds its own share of the flag, so it can still be read after this
        // component is destroyed; `this` is touched only once the flag proves true.
        std::shared_ptr<bool> alive = alive_;
        ads->show("replay", [this, alive](bool completed, const std::string& advertiser) {
            if (*alive) replayvideo(completed, advertiser);
        });
    }
    if (pm) pm->IsTouch(true);
}

void CtrResult::replayvideo(bool completed, const std::string& advertiser) {
    engine::Log::info("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    // A video closed early gives no replay, and the player stays on the result screen.
    if (completed) RePlay();
}

void CtrResult::RePlay() {
    PlayManager* pm = PlayManager::Instance();
    if (!pm) return;
    // A load already under way (home or a new game tapped while the video played)
    // wins; flagging the resume now would turn that load into a replay.
    if (pm->isLoadScene) return;
    // This flag is what sets the replay apart from Click_Play(), which loads the same scene
    // without it. It must be set before the load.
    pm->isSaveGameStart = true;
    pm->LoadScene(Data::scene_play);
}

void CtrResult::update() {
    if (isShow || !engine::Input::backKeyDown()) return;
    PlayManager* pm = PlayManager::Instance();
    if (pm && pm->isLoadScene) return;
    Click_Home();
}

void CtrResult::onDestroy() { *alive_ = false; }

}  // namespace volley
