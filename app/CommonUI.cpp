/*
 * Runs the overlay's fade cover, toast, balance display and reward flights. A reward is first
 * written to the store by GetItem; GetItemObject then starts one coroutine per icon and one for
 * the counter, and the latter makes CoinGem count up to the balance already stored. The overlay is
 * reached through PlayManager's commonUI, which may be null, so each step of that path checks it.
 * Fades, toast slides and size changes kill the running tween on their target before starting
 * another, so that two never pull at the same value.
 */
#include "app/CommonUI.h"

#include <algorithm>
#include <cmath>

#include "app/GameData.h"
#include "app/LoadingAnim.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "app/Data.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/core/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "pool/Pool.h"
#include "pool/PoolManager.h"

namespace volley {

namespace {
// Anchored heights of the toast: UIReset, SetToast and ToastCo all use this one as its resting
// place out of view.
constexpr float kToastHidden = 200;
constexpr float kToastShown = 0;
constexpr float kCountUp = 0.5f;

engine::TweenManager& tweens() { return engine::Engine::current().tweens(); }

// Icons fly in world units (as callers give them) but are drawn on the overlay.
engine::Vec2 worldToCanvas(engine::Vec2 world, const engine::Canvas* canvas) {
    engine::Camera* cam = engine::Camera::main();
    float scale = canvas ? canvas->scaleFactor() : 1;
    if (!cam || scale <= 0) return world;
    // The camera gives screen pixels, and dividing by the canvas scale gives canvas units: pixel
    // (540, 960) at scale 2 becomes (270, 480). Without a camera or with a scale of zero or less
    // the point comes back unchanged, which also avoids a division by zero.
    engine::Vec2 px = cam->worldToScreenPoint({world.x, world.y, 0});
    return px / scale;
}

engine::Canvas* canvasAbove(const engine::SceneObject& o) {
    // The search begins at the object itself, so its own canvas wins over one further up. Null
    // means no canvas on the whole path, which worldToCanvas treats as scale 1.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<engine::Canvas>()) return c;
    return nullptr;
}

CommonUI* commonUI() {
    auto* pm = PlayManager::Instance();
    return pm ? pm->commonUI : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- CommonUI

void CommonUI::awake() {
    auto* pm = PlayManager::Instance();
    // A time of 0 makes the cover opaque at once, with no tween; start() then fades it away, so
    // the new scene is not seen uncovered in between.
    if (pm && pm->isFade) FadeOut(0);
    UIReset();
}

void CommonUI::start() {
    auto* pm = PlayManager::Instance();
    if (pm && pm->isFade) FadeIn(0.25f);
}

void CommonUI::FadeOut(float time) {
    if (!fade) return;
    // FadeIn leaves the cover inactive when it ends, so it has to be switched on before its alpha
    // can show.
    fade->object().setActive(true);
    tweens().kill(fade);
    if (time <= 0) {
        fade->setAlpha(1);
        return;
    }
    engine::doFade(*fade, 1, time).setEase(engine::Ease::OutCubic);
}

void CommonUI::FadeIn(float time) {
    if (!fade) return;
    tweens().kill(fade);
    // The completion lambda captures this local pointer and not the component. The cover is
    // switched off only at the end, as it must stay active while it fades.
    engine::Image* cover = fade;
    if (time <= 0) {
        cover->setAlpha(0);
        cover->object().setActive(false);
        return;
    }
    engine::doFade(*cover, 0, time).setEase(engine::Ease::OutCubic).onComplete([cover] { cover->object().setActive(false); });
}

void CommonUI::UIReset() {
    if (toast) {
        tweens().kill(toast);
        toast->setAnchoredY(kToastHidden);
    }
    if (canvasGroupLoading) {
        tweens().kill(canvasGroupLoading);
        canvasGroupLoading->setAlpha(0);
    }
}

void CommonUI::SetToast(const std::string& info, float /*time*/) {
    if (!toast || !textToast) return;
    // The earlier coroutine has to stop, or its slide out would pull the new toast away early. The
    // flag is never cleared, so from the second toast on this branch runs even if the last one has
    // long gone.
    if (toastStarted_) {
        stopCo(toastCo_);
        tweens().kill(toast);
        toast->setAnchoredY(kToastHidden);
    }
    textToast->setText(info);
    // The slides run on real time too, so a toast over a paused game still moves.
    engine::doAnchorPosY(*toast, kToastShown, 0.2f).setEase(engine::Ease::OutBack).setUpdate(true);
    toastStarted_ = true;
    toastCo_ = startCo(ToastCo());
}

engine::Co CommonUI::ToastCo() {
    // The wait runs alongside the 0.2 s slide in, so the toast rests in place for about 1.3 s
    // before it leaves.
    co_await engine::waitRealtime(1.5f);
    engine::doAnchorPosY(*toast, kToastHidden, 0.25f).setEase(engine::Ease::OutCubic).setUpdate(true);
}

void CommonUI::Loading(bool value) {
    if (value)
        LoadingAnim::Show(canvasGroupLoading, loading);
    else
        LoadingAnim::Hide(canvasGroupLoading, loading);
}

// ---------------------------------------------------------------- CoinGem

engine::CanvasGroup* CoinGem::group() const { return object().getComponent<engine::CanvasGroup>(); }

void CoinGem::Show() { object().setActive(true); }
void CoinGem::Hide() { object().setActive(false); }

void CoinGem::SetCoin() {
    if (textCoin) textCoin->setText(Utility::ChangeThousandsSeparator(GameData::Coin()));
}

void CoinGem::SetGem() {
    if (textGem) textGem->setText(Utility::ChangeThousandsSeparator(GameData::Gem()));
}

// A hidden display (a flight that ends after the play scene hid it) has nothing to
// count up on screen: it takes the final balance at once.
void CoinGem::SetCoin(int value) {
    if (!object().activeInHierarchy()) return SetCoin();
    startCo(CountUpCo(true, value));
}
void CoinGem::SetGem(int value) {
    if (!object().activeInHierarchy()) return SetGem();
    startCo(CountUpCo(false, value));
}

// Expects the store to hold the new balance already, and works back from it: with 120 stored and a
// value of 20 it runs from 100, shows 110 after 0.25 s and ends at 120. The last step reads the
// store again, so a balance that changed during the count still ends up right.
engine::Co CoinGem::CountUpCo(bool coin, int value) {
    engine::Text* label = coin ? textCoin : textGem;
    const int end = coin ? GameData::Coin() : GameData::Gem();
    const int from = end - value;
    float elapsed = 0;
    while (elapsed < kCountUp) {
        float k = elapsed / kCountUp;
        // Worked out in double because a float holds whole numbers exactly only up to 16,777,216,
        // and a balance can be larger.
        int shown = static_cast<int>(std::lround(from + (static_cast<double>(end) - from) * k));
        if (label) label->setText(Utility::ChangeThousandsSeparator(shown));
        co_await engine::nextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // Grouped like every other frame and every other number in the game.
    if (label) label->setText(Utility::ChangeThousandsSeparator(coin ? GameData::Coin() : GameData::Gem()));
}

void CoinGem::SetSmallSize() {
    engine::CanvasGroup* g = group();
    // Fade and scale are separate tweens on separate targets, so both are killed. This lets
    // SetSmallSize and SetLargeSize interrupt each other and carry on from the current look.
    // Without a canvas group only the scale changes.
    if (g) tweens().kill(g);
    engine::killTweens(&transform());
    if (g) engine::doFade(*g, 0.5f, 0.25f).setEase(engine::Ease::OutCubic);
    engine::doScale(transform(), 0.9f, 0.25f).setEase(engine::Ease::OutCubic);
}

void CoinGem::SetLargeSize() {
    engine::CanvasGroup* g = group();
    if (g) tweens().kill(g);
    engine::killTweens(&transform());
    if (g) engine::doFade(*g, 1, 0.25f).setEase(engine::Ease::OutCubic);
    engine::doScale(transform(), 1, 0.2f).setEase(engine::Ease::InOutCubic);
}

// ---------------------------------------------------------------- flights

int GetItemObject::IconCount(int value) {
    // Upper bounds are inclusive: 10 sends 3 icons, 11 sends 5, 1000 sends 13 and 1001 sends 20.
    // That largest burst equals the 20 copies PreparePool asks for.
    if (value <= 10) return 3;
    if (value <= 50) return 5;
    if (value <= 100) return 7;
    if (value <= 300) return 9;
    if (value <= 500) return 11;
    if (value <= 1000) return 13;
    return 20;
}

void GetItemObject::start() { PreparePool(); }

void GetItemObject::PreparePool() {
    if (pItem && object().engine().scenes().activeSceneName() == Data::scene_home && !PoolManager::find(pItem))
        PoolManager::CreatePool(pItem, 20, false, 0);
}

void GetItemObject::GetItem(int value, engine::Vec2 f) {
    count = IconCount(value);
    first = f;
    // The goal is worked out once per flight, so a counter that moves later is not followed. It
    // must be set before the coroutines start, since IconCo reads first and last from these
    // fields. Without a target the previous goal stays.
    if (target) last = uiToWorld(target->object());
    if (auto* sound = SoundManager::Instance())
        sound->PlayEffect(itemGetType == ItemGetType::Coin ? SoundList::sound_common_sfx_coin
                                                           : SoundList::sound_common_sfx_gem);
    for (int i = 0; i < count; ++i) startCo(IconCo());
    startCo(CounterCo(value));
}

engine::Co GetItemObject::CounterCo(int value) {
    // Icons arrive 2d + 0.65 s after the start, with d between 0 and 0.15, so from 0.65 to 0.95 s.
    // The count begins at 0.8 s, in the middle of the arrivals. The common UI is looked up only
    // after the wait, as it may have changed by then.
    co_await engine::wait(0.65f + 0.15f);
    CommonUI* ui = commonUI();
    if (!ui || !ui->_CoinGem) co_return;
    if (itemGetType == ItemGetType::Coin)
        ui->_CoinGem->SetCoin(value);
    else
        ui->_CoinGem->SetGem(value);
}

engine::Co GetItemObject::IconCo() {
    // Used twice, as the delay before the icon appears and as extra time before it leaves for the
    // counter. With d = 0.1 it appears at 0.1 s, sets off at 0.35 s and arrives at 0.85 s.
    const float d = engine::Random::effects().rangeFloat(0.0f, 0.15f);
    co_await engine::wait(d);
    if (!pItem) co_return;
    engine::SceneObject* icon = PoolManager::Spawn(pItem, {first.x, first.y, 0});
    if (!icon) co_return;
    icon->setParent(&object(), false);
    icon->transform().setLocalScale({1, 1, 1});
    icon->transform().setLocalRotation(0);
    auto* rt = icon->getComponent<engine::RectTransform>();
    engine::Canvas* canvas = canvasAbove(object());
    // The icon's world point, kept on the transform's local position and mirrored to the overlay.
    auto place = [rt, canvas, icon](engine::Vec2 w) {
        icon->transform().setLocalPosition({w.x, w.y, 0});
        if (rt) {
            rt->setAnchors({0, 0}, {0, 0});
            rt->setAnchoredPosition(worldToCanvas(w, canvas));
        }
    };
    place(first);
    engine::Transform* tr = &icon->transform();
    // The tween reads its start from the local position and writes through place, so the world
    // point and the overlay position stay in step and the second leg starts where the icon is. The
    // lambdas capture by value because the tween outlives this call.
    auto flyTo = [tr, place](engine::Vec2 to, float seconds) {
        return tweens().to(
            tr, &tr->object(), 2,
            [tr](float* out) {
                out[0] = tr->localPosition().x;
                out[1] = tr->localPosition().y;
            },
            [place](const float* v) { place({v[0], v[1]}); }, {to.x, to.y, 0, 0}, seconds);
    };
    engine::Vec2 burst = first + engine::Random::effects().insideUnitCircle() * 0.9f;
    flyTo(burst, 0.2f).setEase(engine::Ease::OutSine);
    co_await engine::wait(d + 0.15f);
    flyTo(last, 0.5f).setEase(engine::Ease::InCubic);
    co_await engine::wait(0.5f);
    // Back to its pool on arrival; if the pool went with a scene change mid-flight,
    // the icon goes instead of staying on screen.
    Pool* pool = PoolManager::find(pItem);
    // Finding a pool is not enough: one made later for the same prefab would not list this icon as
    // active, and only a pool that does may take it back.
    if (pool && std::find(pool->active.begin(), pool->active.end(), icon) != pool->active.end())
        PoolManager::Despawn(icon);
    else
        object().engine().destroy(icon);
    co_await engine::wait(0.25f);
}

void GetItem::GetCoin(int value, engine::Vec2 firstPos) {
    // Credited before the flight, because CountUpCo takes the stored balance as its end. The
    // player also keeps the reward if the flight object is missing.
    GameData::Coin(SaturatingAdd(GameData::Coin(), value));
    if (_itemCoin) _itemCoin->GetItem(value, firstPos);
}

void GetItem::GetGem(int value, engine::Vec2 firstPos) {
    GameData::Gem(SaturatingAdd(GameData::Gem(), value));
    if (_itemGem) _itemGem->GetItem(value, firstPos);
}

engine::Vec2 uiToWorld(const engine::SceneObject& o) {
    engine::Rect r;
    engine::Camera* cam = engine::Camera::main();
    // An object without a screen rectangle is taken to be in the world already, and its position
    // is used directly. Without a camera the centre is returned in pixels.
    if (!engine::uiScreenRect(o, r)) return {o.transform().position().x, o.transform().position().y};
    engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    if (!cam) return centre;
    engine::Vec3 w = cam->screenToWorldPoint(centre);
    return {w.x, w.y};
}

CoinGem* coinGem() {
    PlayManager* pm = PlayManager::Instance();
    return pm && pm->commonUI ? pm->commonUI->_CoinGem : nullptr;
}

GetItem* getItem() {
    PlayManager* pm = PlayManager::Instance();
    return pm && pm->commonUI ? pm->commonUI->_GetItem : nullptr;
}

void showToast(const std::string& text, float seconds) {
    PlayManager* pm = PlayManager::Instance();
    // With no common UI the text is dropped silently, so callers need no check of their own.
    if (pm && pm->commonUI) pm->commonUI->SetToast(text, seconds);
}

}  // namespace volley
