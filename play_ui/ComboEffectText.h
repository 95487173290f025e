#pragma once
// The all-clear and lucky bonuses: what they pay and when. Their show (skeletons,
// labels, bursts) joins with the presentation.
#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class TextMesh;
class Text;
}

namespace volley {

class ComboEffectText : public engine::Component {
public:
    static constexpr int kLuckyPoints = 200;

    engine::Text* textAllClear = nullptr;
    bool isAllClear = false;
    int allClearCount = 0;
    bool isLucky = false;

    void UIReset();
    void AllClear();
    void Lucky();

private:
    engine::Co AllClearCo();
    engine::Co LuckyCo();
};

}  // namespace volley
