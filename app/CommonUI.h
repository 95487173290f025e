#pragma once
// The overlay that lives across scenes under the scene manager: fade cover, toast,
// loading indicator, currency display and coin/gem flights, and the UI event system
// that the scene manager switches off to block input.
#include <string>

#include "platform/core/Co.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Image;
class Prefab;
class RectTransform;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace volley {

enum class ItemGetType { Coin = 0, Gem = 1 };

// Coin and gem counters. SetCoin()/SetGem() re-render from the store at once;
// SetCoin(v)/SetGem(v) count up by v to the stored balance over 0.5 s.
class CoinGem : public engine::Component {
public:
    engine::Text* textCoin = nullptr;
    engine::Text* textGem = nullptr;

    void Show();
    void Hide();
    void SetCoin();
    void SetGem();
    void SetCoin(int value);
    void SetGem(int value);
    void SetSmallSize();
    void SetLargeSize();

private:
    engine::Co CountUpCo(bool coin, int value);
    engine::CanvasGroup* group() const;
};

// One flight: a burst of icons from a world point to the matching counter.
class GetItemObject : public engine::Component {
public:
    engine::Vec2 first{};
    engine::Vec2 last{};
    int count = 0;
    const engine::Prefab* pItem = nullptr;
    ItemGetType itemGetType = ItemGetType::Coin;
    engine::Transform* target = nullptr;  // posCoin or posGem, set with the flight

    // Number of icons a flight of `value` sends.
    static int IconCount(int value);
    void GetItem(int value, engine::Vec2 f);
    // In the home scene, the icon pool with 20 copies waiting (once per home scene).
    void PreparePool();
    void start() override;

private:
    engine::Co IconCo();
    engine::Co CounterCo(int value);
};

class GetItem : public engine::Component {
public:
    GetItemObject* _itemCoin = nullptr;
    GetItemObject* _itemGem = nullptr;
    engine::Transform* posCoin = nullptr;
    engine::Transform* posGem = nullptr;

    // Credits the balance, then flies icons from the world point to the counter.
    void GetCoin(int value, engine::Vec2 firstPos);
    void GetGem(int value, engine::Vec2 firstPos);
};

class CommonUI : public engine::Component {
public:
    engine::Canvas* canvas = nullptr;
    engine::Text* textToast = nullptr;
    engine::RectTransform* toast = nullptr;
    GetItem* _GetItem = nullptr;
    CoinGem* _CoinGem = nullptr;
    engine::Image* fade = nullptr;
    engine::SceneObject* eventSystem = nullptr;
    engine::CanvasGroup* canvasGroupLoading = nullptr;
    engine::Transform* loading = nullptr;

    void FadeOut(float time = 0.25f);
    void FadeIn(float time = 0.25f);
    // The hold is 1.5 s of real time whatever `time` says.
    void SetToast(const std::string& info, float time = 1.5f);
    void Loading(bool value);
    void UIReset();
    bool toastStarted() const { return toastStarted_; }

    void awake() override;
    void start() override;

private:
    engine::Co ToastCo();
    engine::CoHandle toastCo_;
    bool toastStarted_ = false;
};

// Where a UI object's centre is in the world, as flights start from.
engine::Vec2 uiToWorld(const engine::SceneObject& o);

// The currency display and the coin and gem flights of the common UI, when it is there.
CoinGem* coinGem();
GetItem* getItem();

// A toast on the common UI, when it is there.
void showToast(const std::string& text, float seconds = 1.5f);

}  // namespace volley
