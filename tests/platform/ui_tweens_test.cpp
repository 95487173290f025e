// Fades and slides of UI pieces and world drawables are keyed to the piece: killing
// the piece's tweens stops them, and destroying its object ends them quietly.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

class UiTweens : public TestWorld {};

TEST_F(UiTweens, EachShortcutMovesItsPieceAndStopsWithIt) {
    auto* group = object("Group")->addComponent<CanvasGroup>();
    auto* image = createUiObject("Image", nullptr)->addComponent<Image>();
    auto* rect = image->object().getComponent<RectTransform>();
    auto* sprite = object("Sprite")->addComponent<SpriteRenderer>();
    doFade(*group, 0, 1);
    doFade(*image, 0, 1);
    doFade(*sprite, 0, 1);
    doAnchorPosY(*rect, 100, 1);
    step(0.5f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(image->alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(sprite->color().a, 0.5f, 0.05f);
    EXPECT_NEAR(rect->anchoredY(), 50, 5);

    // Killed by the piece itself: the fades stop where they are.
    EXPECT_EQ(killTweens(group) + killTweens(image) + killTweens(sprite), 3);
    const float held = group->alpha();
    step(0.5f);
    EXPECT_EQ(group->alpha(), held);
    EXPECT_NEAR(rect->anchoredY(), 100, 0.01f) << "the slide was not the image's fade";

    bool completed = false;
    doFade(*sprite, 1, 1).onComplete([&completed] { completed = true; });
    engine().destroy(&sprite->object());
    step(2);
    EXPECT_FALSE(completed) << "a destroyed object's tweens end without completing";
}
