// First run: the nickname popup, its filter and keyboard lift; the nickname panel's
// refusal of a short name; Return confirming as OK does in both.
#include "home/MyInfo.h"
#include "home/PanelNickName.h"
#include "home/PopupInputName.h"
#include "home_world.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace home_testing {
namespace {

using volley::GameData;

// Drives both ways of setting a nickname, from typed keys to the stored name. A home loaded
// without a name brings up the popup, while the panel is instantiated by hand over a home that
// already has one. Both share the text input, so each test taps it for focus before typing and
// then confirms or closes. They differ on short names: the popup stores a default, the panel
// refuses and stays open.
class Nickname : public HomeWorld {};

TEST_F(Nickname, FirstRunKeepsTheHomeHiddenUntilANameIsConfirmed) {
    // A level set before the load, so the summary's level label can be checked once the home
    // appears.
    GameData::PlayerLevel(3);
    loadHome("");
    ASSERT_EQ(countOf<volley::PopupInputName>(), 1);
    EXPECT_TRUE(pm().isPopupOn);
    // Two seconds is far longer than the 0.4 needed after confirming, so a home that showed itself
    // on a timer would be caught here.
    step(2.0f);
    EXPECT_FALSE(homeGroup().object().activeSelf());

    auto* popup = engine().findObjectOfType<volley::PopupInputName>();
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha(), 1);
    ASSERT_TRUE(tap("textNickInput"));
    ASSERT_TRUE(field()->isFocused());
    // The hint goes behind the typed text, and the body rises over the keyboard.
    EXPECT_EQ(field()->placeholder()->object().siblingIndex(), 0);
    step(0.3f);
    EXPECT_FLOAT_EQ(popup->popup->anchoredY(), volley::PopupInputName::kLiftY);

    // The space and the exclamation mark are dropped as they arrive, so five keys leave three
    // characters, which is long enough to be stored as typed.
    type({"a", " ", "b", "!", "c"});
    EXPECT_EQ(field()->text(), "abc");
    field()->deactivate();
    step(0.3f);
    EXPECT_FLOAT_EQ(popup->popup->anchoredY(), 0);

    ASSERT_TRUE(tap("ClickOK"));
    EXPECT_EQ(GameData::NickName(), "abc");
    EXPECT_EQ(toast(), "Success!!");
    EXPECT_FALSE(pm().isPopupOn);
    EXPECT_EQ(countOf<volley::PopupInputName>(), 0);
    step(0.4f);
    EXPECT_TRUE(homeGroup().object().activeSelf());
    EXPECT_FLOAT_EQ(homeGroup().alpha(), 1);
    EXPECT_EQ(home()._MyInfo->textName->text(), "abc");
    EXPECT_EQ(home()._MyInfo->textLv->text(), "3");
}

TEST_F(Nickname, ThePopupNamesAShortOrEmptiedNameUser123) {
    struct Case {
        const char* typed;
        const char* field;
    };
    // The second name is wholly non-ASCII and is filtered to nothing; the third loses its hyphen
    // and drops from three characters to two. Length is therefore judged after filtering.
    const Case cases[] = {{"ab", "ab"}, {"\xED\x95\x9C\xEA\xB8\x80", ""}, {"a-b", "ab"}};
    for (const Case& c : cases) {
        loadHome("");
        ASSERT_TRUE(tap("textNickInput"));
        type({c.typed});
        EXPECT_EQ(field()->text(), c.field) << c.typed;
        ASSERT_TRUE(tap("ClickOK"));
        EXPECT_EQ(GameData::NickName(), "user123") << c.typed;
        EXPECT_EQ(toast(), "Success!!");
    }
}

TEST_F(Nickname, ThePanelRefusesAShortNameAndStoresNothing) {
    loadHome("before");
    step(0.5f);
    engine().instantiate(*engine().resources().prefab("Popup/Panel_NickName"));
    frames(1);
    ASSERT_TRUE(tap("textNickInput"));
    type({"a", "b"});
    ASSERT_TRUE(tap("ClickOK"));
    EXPECT_EQ(toast(), "<color=#404252>Nickname length is short</color>");
    EXPECT_EQ(GameData::NickName(), "before");
    EXPECT_EQ(countOf<volley::PanelNickName>(), 1);

    // The refused "ab" is still in the field, so these keys add to it: the question mark is
    // dropped and "abc1" results.
    ASSERT_TRUE(tap("textNickInput"));
    type({"?", "c", "1"});
    EXPECT_EQ(field()->text(), "abc1");
    ASSERT_TRUE(tap("ClickOK"));
    EXPECT_EQ(GameData::NickName(), "abc1");
    EXPECT_EQ(toast(), "Success!!");
    frames(1);
    EXPECT_EQ(countOf<volley::PanelNickName>(), 0);
    EXPECT_EQ(home()._MyInfo->textName->text(), "abc1");
}

TEST_F(Nickname, ReturnConfirmsAsOkDoes) {
    // One round confirms in the first-run popup, the other in the panel.
    const char* prefabs[] = {"", "Popup/Panel_NickName"};
    for (const char* prefab : prefabs) {
        loadHome(*prefab ? "before" : "");
        if (*prefab) engine().instantiate(*engine().resources().prefab(prefab));
        frames(1);
        ASSERT_TRUE(tap("textNickInput")) << prefab;
        type({"n-e", "w"});
        // Stands in for the Return key; the following frames let the dialog read it and go away.
        engine().textInput().submitted = true;
        frames(2);
        EXPECT_EQ(GameData::NickName(), "new") << prefab;
        EXPECT_EQ(toast(), "Success!!") << prefab;
        EXPECT_EQ(countOf<volley::PopupInputName>() + countOf<volley::PanelNickName>(), 0) << prefab;
    }
}

TEST_F(Nickname, ThePanelClosesWithoutAName) {
    loadHome("kept");
    engine().instantiate(*engine().resources().prefab("Popup/Panel_NickName"));
    frames(1);
    ASSERT_TRUE(tap("ClosePanel"));
    frames(1);
    EXPECT_EQ(countOf<volley::PanelNickName>(), 0);
    EXPECT_EQ(GameData::NickName(), "kept");
}

}  // namespace
}  // namespace home_testing
