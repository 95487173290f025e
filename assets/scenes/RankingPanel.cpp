#include "assets/scenes/RankingPanel.h"

#include "assets/art/AppArt.h"
#include "assets/art/FlagArt.h"
#include "assets/art/Sprites.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/Widgets.h"
#include "assets/scenes/PanelFrame.h"
#include "home/PanelRanking.h"
#include "home/RankingList.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using namespace ui;

namespace {

constexpr const char* kRow = "Home/RankingList";
constexpr float kRowWidth = 1000, kRowHeight = 118;
constexpr float kListTop = 420;  // under the header and the column captions
constexpr float kMyRowHeight = 150;
// Comes to 250. The player's row starts 40 above the bottom and is 150 high, so it ends at 190;
// the tag, 40 high and centred on that edge, reaches 210. That leaves a gap of 40 under the list.
constexpr float kListBottom = kMyRowHeight + 100;  // clear of the player's row and its tag
const Color kShadeLight = palette::card();
const Color kShadeDark = Color::rgb(0x2C2550);
const Color kMyRow = Color::rgb(0x4A3C7C);

// The columns, as x from the row's centre.
constexpr float kRankX = -425, kFlagX = -318, kNameX = -262, kScoreX = 300, kTurnX = 438;

void buildRow(SceneObject& root) {
    engine::RectTransform& r = *root.addComponent<engine::RectTransform>();
    r.setAnchors({0.5f, 1}, {0.5f, 1});
    r.setSizeDelta({kRowWidth, kRowHeight});
    auto* row = root.addComponent<RankingList>();
    SceneObject* back = fill(&root, "background");
    row->background = deco(*back, "app_round44", kShadeLight);
    row->background->setType(engine::Image::Type::Sliced);
    // The whole row is the way to watch its best game.
    SceneObject* tapArea = fill(&root, "Click_Watch");
    image(*tapArea, "", Color::clear());
    button(*tapArea)->onClick.addListener([row] { row->Click_Watch(); });

    for (int place = 1; place <= 3; ++place) {
        SceneObject* m = centred(&root, "medal" + std::to_string(place), {kRankX, 0}, {100, 100});
        row->medal.push_back(deco(*m, rankart::medal(place).c_str()));
        m->setActive(false);
    }
    row->textRank = ui::fitLine(label(&root, "textRank", "-", 46, palette::text(), {kRankX, 0}, {130, 70}));
    SceneObject* flag = centred(&root, "imageFlag", {kFlagX, 0}, {88, 60});
    row->imageFlag = deco(*flag, rankart::kDefaultFlag);
    // On the flag's lower right corner, clear of the name.
    SceneObject* mark = centred(&root, "verified", {kFlagX + 32, -22}, {34, 34});
    row->verifiedMark = deco(*mark, "shop_check");
    mark->setActive(false);
    // The name's box ends where the score's begins (120).
    row->textName = ui::fitLine(label(&root, "textName", "", 42, Color::white(), {kNameX + 185, 0}, {370, 70},
                                      engine::TextAnchor::MiddleLeft));
    // Names come from outside the game: shown as written, never as markup.
    row->textName->setRichText(false);
    row->textScore = ui::fitLine(label(&root, "textScore", "-", 44, palette::accent(), {kScoreX - 50, 0}, {260, 70},
                                       engine::TextAnchor::MiddleRight));
    row->textTurn = ui::fitLine(label(&root, "textTurn", "-", 38, palette::textDim(), {kTurnX, 0}, {110, 70}));
}

// The captions over the columns, on the list's top edge.
void captions(SceneObject* root) {
    // The bar's middle is 384 below the top, so it ends at 409, 11 short of the list. It is as
    // wide as a row and centred like one, so the column positions hold for both.
    SceneObject* bar = node(root, "captions", {0.5f, 1}, {0.5f, 0.5f}, {0, -kListTop + 36}, {kRowWidth, 50});
    const Color dim = palette::textDim();
    label(bar, "rank", "RANK", 28, dim, {kRankX, 0}, {130, 50});
    label(bar, "player", "PLAYER", 28, dim, {kNameX + 150, 0}, {300, 50}, engine::TextAnchor::MiddleLeft);
    label(bar, "score", "SCORE", 28, dim, {kScoreX - 50, 0}, {260, 50}, engine::TextAnchor::MiddleRight);
    label(bar, "turn", "TURN", 28, dim, {kTurnX, 0}, {110, 50});
}

// The player's row: a copy of the list's row, pinned at the bottom, ringed in amber.
RankingList* myRow(SceneObject* root, const engine::Prefab& prefab) {
    SceneObject* pin = node(root, "myRanking", {0.5f, 0}, {0.5f, 0}, {0, 40}, {kRowWidth + 20, kMyRowHeight});
    SceneObject* ring = fill(pin, "ring");
    deco(*ring, "app_round44", palette::accent())->setType(engine::Image::Type::Sliced);
    SceneObject* copy = engine::Engine::current().instantiate(prefab, {}, 0, pin);
    copy->setName("myRankingList");
    engine::RectTransform& r = rect(*copy);
    // The prefab hangs from its parent's top edge; here the copy has to sit in the middle of the
    // ring instead.
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setPivot({0.5f, 0.5f});
    r.setAnchoredPosition({0, 0});
    // The ring is 1020 x 150 and the row 1008 x 138, which leaves 6 units of amber showing on
    // every side.
    r.setSizeDelta({kRowWidth + 8, kMyRowHeight - 12});
    auto* row = copy->getComponent<RankingList>();
    row->background->setColor(kMyRow);
    row->textName->setFontSize(46);
    SceneObject* tag = node(pin, "you", {0, 1}, {0, 0.5f}, {34, 0}, {110, 40});
    deco(*tag, "app_round24", palette::accent())->setType(engine::Image::Type::Sliced);
    label(tag, "caption", "YOU", 26, palette::ink(), {0, 0}, {110, 40});
    return row;
}

// The indicator over the list's place: a spinner and a word.
void loadingIndicator(SceneObject* root, PanelRanking* panel) {
    // The middle of the list's area, measured from the panel's centre: (250 - 420) / 2 = -85,
    // whatever the panel's height.
    SceneObject* box = centred(root, "canvasGroupLoading", {0, (kListBottom - kListTop) / 2}, {400, 240});
    panel->canvasGroupLoading = box->addComponent<engine::CanvasGroup>();
    panel->canvasGroupLoading->setAlpha(0);
    // Pivoted at its middle: it turns about its pivot.
    SceneObject* spin = centred(box, "loading", {0, 44}, {112, 112});
    deco(*spin, "app_spinner");
    panel->loading = &spin->transform();
    label(box, "LoadingText", "Loading", 36, palette::textDim(), {0, -70}, {400, 60});
    box->setActive(false);
}

}  // namespace

PanelRanking* buildPanelRanking(SceneObject* canvas) {
    auto* panel = panelRoot<PanelRanking>(canvas, "panelRanking", "RANKING", "The best players around the world");
    SceneObject* root = &panel->object();
    captions(root);
    panel->content = &scrollList(root, "content", kListTop, 10, kListBottom)->transform();
    panel->pRankingList = engine::Engine::current().resources().prefab(kRow);
    panel->rowShades = {kShadeLight, kShadeDark};
    // Codes without a sprite are skipped, so an index into flagCodes() need not match one into
    // flagSprites. The default flag, if there is one, goes last.
    for (const std::string& code : rankart::flagCodes())
        if (engine::SpriteRef s = sprite(code)) panel->flagSprites.push_back(s);
    if (engine::SpriteRef s = sprite(rankart::kDefaultFlag)) panel->flagSprites.push_back(s);
    // Without the prefab, myRankingList is not set here, so code using it has to allow for that.
    if (panel->pRankingList) {
        panel->myRankingList = myRow(root, *panel->pRankingList);
        panel->myRankingList->panel = panel;
    }
    panel->textUnavailable = label(root, "textUnavailable", PanelRanking::kUnavailable, 44, palette::textDim(),
                                   {0, (kListBottom - kListTop) / 2}, {900, 70});
    panel->textUnavailable->object().setActive(false);
    loadingIndicator(root, panel);
    // The rows are made by the panel itself when the home starts.
    root->setActive(false);
    return panel;
}

void registerRankingPrefabs(engine::Engine& e) { e.resources().addPrefab(kRow, {"RankingList", buildRow}); }

}  // namespace volley
