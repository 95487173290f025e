// The longest name and numbers the player data holds, measured with the game's real
// font: every label that shows them stays inside its box, and no box runs into the
// icon or badge beside it.
#include <gtest/gtest.h>

#include "app/GameData.h"
#include "app/Utility.h"
#include "home_world.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace home_testing {

namespace {

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class LongValues : public HomeWorld {
protected:
    engine::Rect rectOf(const std::string& path) {
        engine::SceneObject* o = engine().findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    }
    // Lays the label out again with the real font and says whether it fits its box.
    void expectFits(const std::string& path, engine::Renderer& font, bool shrinks) {
        engine::SceneObject* o = engine().findObject(path);
        ASSERT_NE(o, nullptr) << path;
        auto* t = o->getComponent<engine::Text>();
        auto* rt = o->getComponent<engine::RectTransform>();
        const std::string value = t->text();
        t->setText("");
        t->setText(value);
        const float scale = rt->canvas()->scaleFactor();
        t->layout(font, scale, rt->size());
        EXPECT_LE(t->layoutSize().x, rt->size().x + 0.5f) << path << " '" << value << "'";
        if (shrinks) {
            EXPECT_LT(t->shownFontSize(), t->fontSize()) << path << " should have shrunk to fit";
        }
    }
};

}  // namespace

TEST_F(LongValues, TheHomeSummaryAndTheBalancesFitBesideTheirIcons) {
    std::string error;
    auto font = engine::SdlRenderer::offscreen(64, 64, error);
    ASSERT_TRUE(font) << error;
    if (!font->hasFonts()) GTEST_SKIP() << "no font installed";
    volley::GameData::PlayerLevel(9999);
    volley::GameData::Coin(2000000000);
    volley::GameData::Gem(2000000000);
    loadHome("WWWWWWWWWWWW");
    frames(30);
    EXPECT_EQ(engine().findObject("textCoin")->getComponent<engine::Text>()->text(),
              volley::Utility::ChangeThousandsSeparator(2000000000));
    for (const char* label : {"_MyInfo/textName", "textCoin", "textGem"}) expectFits(label, *font, true);
    expectFits("_MyInfo/textLv", *font, false);
    EXPECT_FALSE(overlap(rectOf("_MyInfo/textName"), rectOf("_MyInfo/level")));
    EXPECT_FALSE(overlap(rectOf("textCoin"), rectOf("CoinIcon")));
    EXPECT_FALSE(overlap(rectOf("textGem"), rectOf("GemIcon")));
}

}  // namespace home_testing
