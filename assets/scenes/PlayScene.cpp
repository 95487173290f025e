/*
 * Builds the whole play scene in code: camera, board, walls, pools, turn controller, launcher,
 * aiming and HUD. Registration queues the art and hands the engine a builder, which draws pending
 * art first and then runs buildPlay. That function goes from the world to the canvas, because
 * later steps read earlier ones: the rocket controls take their columns from the board's
 * transforms, and the label limits come from buttons already placed. Objects are tied together by
 * raw pointers set on public fields, so CtrGame, CtrUI, Player and CtrPool get their partners
 * here. World and canvas places are matched through one CanvasMapping.
 */
#include "assets/scenes/PlayScene.h"

#include <string>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/SoundList.h"
#include "assets/art/AppArt.h"
#include "assets/art/ArtQueue.h"
#include "assets/art/EffectArt.h"
#include "assets/art/PlayArt.h"
#include "assets/art/PopupArt.h"
#include "assets/art/Sprites.h"
#include "assets/prefabs/AppUi.h"
#include "assets/prefabs/PlayPrefabs.h"
#include "assets/scenes/PlayPopups.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSkeletonAnimation.h"
#include "play/Ball.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffectText.h"
#include "play_ui/CtrUI.h"
#include "play_ui/KeyControls.h"
#include "play_ui/TiltCamera.h"
#include "pool/CtrPool.h"

namespace volley {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace playboard;

namespace {

// Positions are world positions even under a parent, which is why the launcher's nested pieces
// each repeat kLauncherY instead of giving an offset from the object above them.
SceneObject* make(engine::Engine& e, const char* name, Vec3 at, SceneObject* parent = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition(at);
    return o;
}

// The box is given by its centre and full size, so a caller who wants a face on an edge must move
// the centre out by half the thickness.
void solid(engine::Engine& e, const char* name, Vec2 centre, Vec2 size, int layer) {
    SceneObject* o = make(e, name, {centre.x, centre.y, 0});
    o->setLayer(layer);
    o->addComponent<engine::BoxCollider2D>(size);
}

// Like solid, but the box is a trigger: it reports overlaps without pushing anything back. The
// type on SetTriggerPos records which edge it stands for, and each marker also has its own layer.
void marker(engine::Engine& e, const char* name, Vec2 centre, Vec2 size, int layer, SetTriggerPos::TriggerType type) {
    SceneObject* o = make(e, name, {centre.x, centre.y, 0});
    o->setLayer(layer);
    o->addComponent<engine::BoxCollider2D>(size)->setTrigger(true);
    o->addComponent<SetTriggerPos>()->triggerType = type;
}

// Alpha runs from startAlpha to endAlpha along the line, so equal values give an even line and an
// end value of 0 lets it fade out. The dots sit 0.32 apart whatever the width.
engine::LineRenderer* dottedLine(SceneObject& o, float width, float startAlpha, float endAlpha, int order) {
    auto* lr = o.addComponent<engine::LineRenderer>();
    lr->setWidth(width);
    lr->setDotted(sprite("play_guide_dot"), 0.32f);
    engine::LineGradient g;
    g.startAlpha = startAlpha;
    g.endAlpha = endAlpha;
    lr->setGradient(g);
    lr->setSortingOrder(order);
    return lr;
}

// The all-clear and lucky show over the middle of the board. Its pieces start hidden;
// the burst is a world effect under the canvas at the same place on screen.
ComboEffectText* buildComboEffectText(engine::Engine& e, SceneObject* canvasObj, const CanvasMapping& map) {
    const Vec2 centre{0.5f, 0.5f};
    // A little over the screen's middle as built, held to the top as the board is, so
    // a resize in play keeps it over the same place and its burst.
    const Vec2 at{0, 200 - canvasObj->getComponent<engine::Canvas>()->size().y / 2};
    // Anchored to the canvas's top centre, with y negative downwards. On a canvas 1920 units high,
    // y is 200 - 960 = -760, which is 200 units above the middle.
    SceneObject* effects = ui::node(canvasObj, "ComboEffectText", {0.5f, 1}, centre, at, {1080, 720});
    auto* fx = effects->addComponent<ComboEffectText>();
    // Makes one full-size animation piece and returns its component with the object already
    // inactive. Both pieces use the same animation name, so they differ only in length and draw
    // callback.
    auto skeleton = [&](const char* name, float seconds, engine::UiSkeletonAnimation::DrawCallback draw) {
        SceneObject* o = ui::node(effects, name, centre, centre, {0, 0}, {1080, 720});
        auto* sk = o->addComponent<engine::UiSkeletonAnimation>();
        sk->addAnimation(ComboEffectText::kAnimation, seconds);
        sk->setDrawCallback(std::move(draw));
        o->setActive(false);
        return sk;
    };
    fx->animLucky = skeleton("animLucky", effectart::kLuckySeconds, effectart::drawLucky);
    SceneObject* lucky = ui::node(effects, "imageLucky", centre, centre, {0, -140}, {860, 360});
    // The picture sits under a CanvasGroup so it can be faded as one. Neither the group nor the
    // image takes pointer hits, so taps pass through while it shows.
    fx->imageLucky = lucky->addComponent<engine::CanvasGroup>();
    fx->imageLucky->setBlocksRaycasts(false);
    ui::image(*lucky, effectart::kLuckyPicture, Color::white())->setRaycastTarget(false);
    lucky->setActive(false);
    fx->animAllClear = skeleton("animAllClear", effectart::kAllClearSeconds, effectart::drawAllClear);
    fx->animAllClear->setSkin(ComboEffectText::kSkinNone);
    // The AllClear wrapper stays active and only the label inside starts hidden, so showing the
    // words means activating the label's own object.
    SceneObject* pop = ui::node(effects, "AllClear", centre, centre, {0, -150}, {520, 150});
    SceneObject* label = ui::node(pop, "textAllClear", centre, centre, {0, 0}, {520, 150});
    fx->textAllClear = ui::text(*label, "", 120, palette::accent());
    fx->textAllClear->setRaycastTarget(false);
    label->setActive(false);

    // The inverse of CanvasMapping::at, for a point 90 units above the centre of the effects node.
    // With y = -760, 150 units per world unit and the top edge at 8.2, the burst lands at 8.2 -
    // 670 / 150, about 3.73.
    const Vec2 world{at.x / map.unitsPerWorld, map.topY + (at.y + 90) / map.unitsPerWorld};
    SceneObject* shot = make(e, "fxShot", {world.x, world.y, 0});
    auto* burst = shot->addComponent<engine::ParticleSystem>(effectart::shotBurst());
    burst->setSprite(sprite("fx_shot_spark"));
    burst->setSortingOrder(60);
    fx->fxShot = burst;
    return fx;
}

// Order matters here. Layers and prefabs come first, the board's transforms must exist before the
// rocket controls, and the HUD buttons must be placed before the label limits are measured from
// them.
void buildPlay(engine::Engine& e) {
    const PlayLayers layers = setUpPlayLayers();
    // Held by reference on purpose: the pools and the player store addresses of its members, and a
    // local copy would leave those pointers dangling once this function returns.
    const PlayPrefabs& prefabs = playPrefabs();
    const engine::AppState& app = e.app();
    // Half the view's height in world units. Placing the camera at kHudTopY minus this value pins
    // the screen's top edge to 8.2 on any screen shape: a size of 6.4 puts the camera at 1.8 and
    // the view from -4.6 to 8.2.
    const float size = orthographicSizeFor(app.screenWidth, app.screenHeight);

    // --- camera and backdrop ---
    SceneObject* cam = make(e, "Main Camera", {0, kHudTopY - size, 0});
    auto* camera = cam->addComponent<engine::Camera>();
    auto* tilt = cam->addComponent<TiltCamera>();
    camera->setMain(true);
    camera->setOrthographicSize(size);
    camera->setBackgroundColor(palette::background());
    SceneObject* back = make(e, "Background", {0, kHudTopY - size, 0});
    back->transform().setLocalScale({1.6f, 1.4f, 1});
    // Sorting orders run from back to front: backdrop -20, board -10, launcher line -9, guide
    // lines and markers 5 to 7, ball 21, pickup sparks 22, world labels 40, all-clear burst 60. A
    // new sprite has to fit between these.
    spriteOn(*back, "play_backdrop", -20);
    const float boardBottom = Player::kLauncherY - 0.3f;
    SceneObject* board = make(e, "Board", {0, (kTopY + boardBottom) * 0.5f, 0});
    // The board is centred between its two ends, so stretching it vertically moves both by the
    // same amount. A span of 10.4 units gives scale 1.
    board->transform().setLocalScale({1, (kTopY - boardBottom) / 10.4f, 1});
    spriteOn(*board, "play_board", -10);
    SceneObject* line = make(e, "LauncherLine", {0, boardBottom - 0.12f, 0});
    spriteOn(*line, "play_launcher_line", -9);

    // Room in Box2D's contact pool for the worst a volley can do. A ball's box in
    // Box2D's tree is the ball (0.24 across) grown by 0.1 all round and stretched four
    // steps along its flight (15 units/s for 0.02 s, four times: 1.2), so at most 1.64
    // across. Cells sit one unit apart and their boxes are at most 1.1 wide (a 0.9
    // block grown by 0.1 each side), so a ball meets at most 3 x 3 cells, plus two
    // walls in a corner and the bottom trigger; the rocket meets fewer.
    if (auto* world = engine::PhysicsWorld::current()) world->setContactRoomPerBody(3 * 3 + 2 + 1);

    // --- walls, bottom trigger and edge markers ---
    solid(e, "WallLeft", {-kHalfWidth - 0.5f, 2}, {1, 24}, layers.wall);
    // Each wall is one unit thick and centred half a unit outside the edge, so this one covers x
    // from 3.5 to 4.5. The top wall is 9 wide and reaches across both side walls, leaving no gap
    // in the corners.
    solid(e, "WallRight", {kHalfWidth + 0.5f, 2}, {1, 24}, layers.wall);
    solid(e, "WallTop", {0, kTopY + 0.5f}, {kHalfWidth * 2 + 2, 1}, layers.wall);
    SceneObject* bottom = make(e, "InTrigger", {0, Player::kLauncherY - 2.5f, 0});
    bottom->setTag("InTrigger");
    bottom->setLayer(layers.bottom);
    // Five deep and centred 2.5 below the launcher, so its upper face lies exactly at launcher
    // height. It is a trigger, so balls enter it instead of bouncing.
    bottom->addComponent<engine::BoxCollider2D>(Vec2{kHalfWidth * 2 + 2, 5})->setTrigger(true);
    // Thin boxes whose inner faces lie on the edges; they move in by a ball radius.
    const float markerLength = 30, thin = 0.02f;
    // With a thickness of 0.02 the centre is at -3.51 and the box covers -3.52 to -3.5. The length
    // of 30 around y = 2 runs well past the board at both ends.
    marker(e, "TriggerReal L", {-kHalfWidth - thin / 2, 2}, {thin, markerLength}, layers.rayL,
           SetTriggerPos::TriggerType::Left);
    marker(e, "TriggerReal R", {kHalfWidth + thin / 2, 2}, {thin, markerLength}, layers.rayR,
           SetTriggerPos::TriggerType::Right);
    marker(e, "TriggerReal T", {0, kTopY + thin / 2}, {markerLength, thin}, layers.rayT, SetTriggerPos::TriggerType::Top);

    // --- pools, board, turn controller ---
    SceneObject* poolObj = make(e, "CtrPool", {});
    auto* pools = poolObj->addComponent<CtrPool>();
    pools->pBlockGroups = &prefabs.blockGroup;
    pools->pComboEffect = &prefabs.comboEffect;
    pools->pBlockDefault = &prefabs.blockDefault;
    pools->pBlockAddBall = &prefabs.blockAddBall;
    pools->pFxBlockBoom = &prefabs.fxBlockBoom;
    pools->pFxBallGet = &prefabs.fxBallGet;
    pools->pRoket = &prefabs.roket;

    SceneObject* boardObj = make(e, "CtrBlock", {});
    auto* ctrBlock = boardObj->addComponent<CtrBlock>();
    // Index 0 is the top row and y falls as the index grows: row 0 is at 6.4 and row 9 at -2.6.
    for (int i = 0; i < kRowPositions; ++i) {
        std::string n = "Y" + std::to_string(i);
        ctrBlock->transfomY.push_back(&make(e, n.c_str(), {0, kTopRowY - kPitch * i, 0}, boardObj)->transform());
    }
    // Columns are centred on x = 0: with seven of them, index 0 gives (0 - 3) * 1 = -3 and index 6
    // gives 3. Cells one unit wide then reach exactly to the walls at -3.5 and 3.5, so kColumns,
    // kPitch and kHalfWidth must change together.
    for (int i = 0; i < kColumns; ++i) {
        std::string n = "X" + std::to_string(i);
        float x = (static_cast<float>(i) - (kColumns - 1) * 0.5f) * kPitch;
        ctrBlock->firstTransform.push_back(&make(e, n.c_str(), {x, kTopRowY, 0}, boardObj)->transform());
    }
    // This local shares its name with the palette namespace. A name before :: is looked up only
    // among namespaces, types and templates, so palette::text() further down still resolves.
    const int palette = GameData::BlockPalette();
    for (int i = 0; i < playart::kBlockLevels; ++i) {
        ctrBlock->blockSprites.push_back(sprite(playart::paletteBlockName(palette, i)));
        // Inks run parallel to blockSprites, one per level, but the list stays empty for the
        // classic palette. Code that indexes it must check for that first.
        if (palette != GameData::kPaletteClassic) ctrBlock->blockInks.push_back(playart::paletteInk(palette, i));
    }

    SceneObject* gameObj = make(e, "CtrGame", {});
    auto* game = gameObj->addComponent<CtrGame>();
    game->audio = gameObj->addComponent<engine::AudioSource>();
    game->audio->setPlayOnAwake(false);
    game->clip = e.resources().load<engine::AudioClip>(std::string(Data::path_sound) + SoundList::sound_play_sfx_ball);
    // A second clip from the same folder stands in when the first cannot be loaded.
    if (!game->clip) game->clip = e.resources().load<engine::AudioClip>(std::string(Data::path_sound) + playart::kHitClip);

    // --- launcher ---
    SceneObject* playerObj = make(e, "Player", {0, Player::kLauncherY, 0});
    auto* player = playerObj->addComponent<Player>();
    // The loop variable must stay a reference, since its address is stored; a copy would leave
    // each pointer aimed at a dead local.
    for (const auto& b : prefabs.balls) player->balls.push_back(&b);
    player->ballRadius = kBallRadius;
    // The lines, the centre ball and the pickup sparks hang under this pivot, which is also the
    // transform given to DragRotation. The pickup count label hangs under Player instead, so
    // turning the pivot leaves its text upright.
    SceneObject* pivot = make(e, "GuideLine", {0, Player::kLauncherY, 0}, playerObj);
    auto* guide = pivot->addComponent<GuideLine>();
    player->guideLine = guide;
    SceneObject* lines = make(e, "Line", {0, Player::kLauncherY, 0}, pivot);
    guide->lr0 = dottedLine(*make(e, "lr0", {}, lines), 0.11f, 0.45f, 0.12f, 5);
    guide->lr1 = dottedLine(*make(e, "lr1", {}, lines), 0.15f, 1, 0, 6);
    guide->lr2 = dottedLine(*make(e, "lr2", {}, lines), 0.1f, 1, 1, 5);
    guide->lr3 = dottedLine(*make(e, "lr3", {}, lines), 0.1f, 1, 1, 5);
    SceneObject* dot0 = make(e, "dot0", {}, lines);
    spriteOn(*dot0, "play_guide_marker", 7);
    dot0->setActive(false);
    SceneObject* dot1 = make(e, "dot1", {}, lines);
    spriteOn(*dot1, "play_guide_marker", 7);
    dot1->setActive(false);
    guide->dots[0] = dot0;
    guide->dots[1] = dot1;
    SceneObject* center = make(e, "center", {0, Player::kLauncherY, 0}, pivot);
    spriteOn(*center, playart::ballName(0), 21);
    player->center = center;
    SceneObject* fxGet = make(e, "fxGet", {0, Player::kLauncherY, 0}, pivot);
    engine::ParticleSystem::Settings fs;
    fs.maxParticles = 16;
    fs.burstCount = 12;
    fs.startColor = Color::rgb(0x7CF7C4);
    fs.endColor = Color::rgb(0x7CF7C4, 0);
    fs.startSize = 0.08f;
    auto* fxGetPs = fxGet->addComponent<engine::ParticleSystem>(fs);
    fxGetPs->setSprite(sprite("play_spark"));
    fxGetPs->setSortingOrder(22);
    player->fxGet = fxGetPs;
    SceneObject* plus = make(e, "textGetBallCount", {0, Player::kLauncherY, 0}, playerObj);
    plus->transform().setLocalScale({0.1f, 0.1f, 1});
    auto* plusText = plus->addComponent<engine::TextMesh>();
    plusText->setCharacterSize(3.6f);
    // Alpha starts at 0, so the label stays invisible until its colour is changed.
    plusText->setColor(Color::rgb(0x7CF7C4, 0));
    plusText->setSortingOrder(40);
    player->textGetBallCount = plusText;

    // --- aiming ---
    SceneObject* input = make(e, "DragRotation", {});
    auto* drag = input->addComponent<DragRotation>();
    drag->fullScreen = true;
    drag->playerCenter = &pivot->transform();
    // Keys and pointer share one DragRotation, so both act on the same aim.
    input->addComponent<KeyControls>()->drag = drag;
    make(e, "EventSystem", {})->addComponent<engine::EventSystem>();

    // --- HUD ---
    SceneObject* ballCount = make(e, "textBallCount", {0, Player::kLauncherY - 0.42f, 0});
    ballCount->transform().setLocalScale({0.1f, 0.1f, 1});
    // A TextMesh in the world, not canvas text, which is why its limits are converted from canvas
    // units to world units further down.
    auto* ballCountText = ballCount->addComponent<engine::TextMesh>();
    ballCountText->setCharacterSize(3.2f);
    ballCountText->setColor(palette::text());
    ballCountText->setSortingOrder(40);

    SceneObject* canvasObj = engine::createUiObject("Canvas");
    auto* canvas = canvasObj->addComponent<engine::Canvas>();
    canvas->setSortingOrder(10);
    SceneObject* top = ui::node(canvasObj, "TopBar", {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 190});
    ui::image(*top, "play_hud_bar", Color::white())->setRaycastTarget(false);
    SceneObject* turnCaption = ui::node(top, "captionTurn", {0.5f, 1}, {0.5f, 1}, {0, -22}, {300, 40});
    ui::text(*turnCaption, "TURN", 30, palette::textDim());
    SceneObject* turn = ui::node(top, "textTurn", {0.5f, 1}, {0.5f, 1}, {0, -60}, {300, 100});
    auto* turnText = ui::fitLine(ui::text(*turn, "1", 84, Color::white()));
    SceneObject* scoreCaption = ui::node(top, "captionScore", {1, 1}, {1, 1}, {-50, -30}, {360, 40});
    ui::text(*scoreCaption, "SCORE", 30, palette::textDim())->setAlignment(engine::TextAnchor::MiddleRight);
    SceneObject* score = ui::node(top, "textScore", {1, 1}, {1, 1}, {-50, -72}, {380, 70});
    auto* scoreText = ui::fitLine(ui::text(*score, "0", 58, palette::accent()));
    scoreText->setAlignment(engine::TextAnchor::MiddleRight);
    SceneObject* pause = ui::node(top, "Click_Pause", {0, 1}, {0, 1}, {40, -40}, {110, 110});
    ui::image(*pause, "play_pause", Color::white());
    auto* pauseButton = pause->addComponent<engine::Button>();
    SceneObject* recall = ui::node(canvasObj, "Click_ReturnBall", {1, 0}, {0.5f, 0.5f}, {-110, 120}, {140, 140});
    ui::image(*recall, "play_recall", Color::white());
    auto* recallButton = recall->addComponent<engine::Button>();
    // Beside the recall button, in the strip under the board, where no ball flies.
    SceneObject* fastForward = ui::node(canvasObj, "Click_FastForward", {1, 0}, {0.5f, 0.5f}, {-270, 120}, {140, 140});
    ui::image(*fastForward, "play_fastforward", Color::white());
    SceneObject* speed = ui::node(fastForward, "textFastForward", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -26}, {120, 56});
    auto* speedText = ui::text(*speed, speedLabel(1), 44, palette::background());
    // The label lies over the button, so it must let pointer hits through to the button's own
    // image.
    speedText->setRaycastTarget(false);
    auto* fastForwardButton = fastForward->addComponent<engine::Button>();
    CanvasMapping map;
    // The canvas is 1080 units wide, so its height is 1080 * screenHeight / screenWidth, and the
    // view is 2 * size world units high. A 1080 by 1920 screen with size 6.4 gives 1920 / 12.8 =
    // 150. Without a known screen size the default stays, which also avoids dividing by zero.
    if (app.screenWidth > 0 && app.screenHeight > 0)
        map.unitsPerWorld = 1080.0f * static_cast<float>(app.screenHeight) /
                            (2 * size * static_cast<float>(app.screenWidth));
    map.topY = kHudTopY;
    ComboEffectText* comboText = buildComboEffectText(e, canvasObj, map);
    std::vector<float> columnX;
    for (engine::Transform* t : ctrBlock->firstTransform) columnX.push_back(t->position().x);
    ButtonRocket* rocket = buildRocketControls(e, canvasObj, poolObj, columnX, Player::kLauncherY + 0.6f, kTopY,
                                               Player::kLauncherY, map);
    game->_ButtonRocket = rocket;
    game->tiltCamera = tilt;
    PopupContinue* popupContinue = buildPopupContinue(canvasObj);
    PopupPause* popupPause = buildPopupPause(canvasObj);

    SceneObject* uiObj = make(e, "CtrUI", {});
    auto* ctrUi = uiObj->addComponent<CtrUI>();
    ctrUi->textBallCount = ballCountText;
    // The count label stays between the rocket button and the recall button, and
    // clear of the fast-forward button while that shows.
    auto canvasX = [](SceneObject* o, float side) {
        // Gives the canvas x of an object's left edge (side 0) or right edge (side 1), counted
        // from the canvas's left. It holds only for direct children of the canvas with unstretched
        // anchors. The recall button's left edge is 1080 - 110 - 70 = 900.
        auto* rt = o->getComponent<engine::RectTransform>();
        return rt->anchorMin().x * 1080 + rt->anchoredPosition().x + (side - rt->pivot().x) * rt->sizeDelta().x;
    };
    const float kClear = 12;  // canvas units between the label and a button
    // Subtracting 540 moves the origin to the canvas's middle, which is world x 0, before scaling.
    // At 150 units per world unit the right limit is (900 - 12 - 540) / 150 = 2.32, and (740 - 12
    // - 540) / 150, about 1.25, beside the fast-forward button.
    ctrUi->ballCountMinX = (canvasX(&rocket->object(), 1) + kClear - 540) / map.unitsPerWorld;
    ctrUi->ballCountMaxX = (canvasX(recall, 0) - kClear - 540) / map.unitsPerWorld;
    ctrUi->ballCountFastForwardMaxX = (canvasX(fastForward, 0) - kClear - 540) / map.unitsPerWorld;
    ctrUi->btnReturnBall = recall;
    ctrUi->btnFastForward = fastForward;
    ctrUi->textFastForward = speedText;
    ctrUi->textTurn = turnText;
    ctrUi->textScore = scoreText;
    // Combo names count from 1 but the list from 0, so the picture for level n is at index n - 1.
    for (int i = 1; i <= playart::kComboLevels; ++i) ctrUi->spriteCombo.push_back(sprite(playart::comboName(i)));
    ctrUi->_ComboEffectText = comboText;
    ctrUi->mainCamera = camera;
    ctrUi->backdrop = &back->transform();
    // Must match the height used to place the camera and the canvas mapping's topY, or world and
    // HUD would drift apart.
    ctrUi->screenTopY = kHudTopY;
    ctrUi->_ButtonRocket = rocket;
    ctrUi->_PopupPause = popupPause;
    ctrUi->_PopupContinue = popupContinue;
    // The listeners hold a raw CtrUI pointer, so CtrUI must live as long as the buttons; both
    // belong to this scene.
    recallButton->onClick.addListener([ctrUi] { ctrUi->Click_ReturnBall(); });
    fastForwardButton->onClick.addListener([ctrUi] { ctrUi->Click_FastForward(); });
    pauseButton->onClick.addListener([ctrUi] { ctrUi->Click_Pause(); });
    // A button added to this canvas later on belongs above this call, or the strip will not find
    // it.
    buildWatchStrip(canvasObj, pause);
}

}  // namespace

void registerPlay(engine::Engine& e) {
    registerPlayHitSound(e);
    // Art is only queued here. The scene builder draws whatever is still pending before buildPlay
    // asks for sprites by name.
    deferArt(e, registerPlayArt);
    deferArt(e, registerPopupArt);
    deferArt(e, registerEffectArt);
    // The builder keeps a reference to the engine, which therefore has to outlive the registered
    // scene.
    e.scenes().registerScene(Data::scene_play, [&e](engine::Scene&) {
        drawPendingArt(e);
        // Named so that it lasts until the builder returns and spans all of buildPlay; an unnamed
        // temporary would end on this line.
        engine::Engine::Batch batch(e);
        buildPlay(e);
    });
}

}  // namespace volley
