/*
 * Holds the templates of the play scene's objects and the physics layers they live on. Each
 * builder adds components to a root, hangs pictures and effects below it and stores pointers to
 * them in the gameplay component, which drives them later. The templates are made once, on the
 * first call of playPrefabs, but a builder runs for each object made from them. Blocks, pickups,
 * balls and rockets ask setUpPlayLayers for their layer while being built, so the physics world
 * must exist before the first of them.
 */
#include "assets/prefabs/PlayPrefabs.h"

#include "assets/art/PlayArt.h"
#include "assets/art/Sprites.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "play/Ball.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffect.h"

namespace volley {

using engine::Color;
using engine::SceneObject;

namespace {

SceneObject* child(SceneObject& parent, const char* name, engine::Vec3 at = {}) {
    SceneObject* o = parent.engine().createObject(name, &parent);
    o->transform().setLocalPosition(at);
    return o;
}

// Adds a one-shot effect but does not start it: either the owner plays it or a PlayOnEnable on the
// same object does. Speeds spread from half to full, so 4.5 gives 2.25 to 4.5, and the particle
// limit equals the burst, so one burst fits exactly.
engine::ParticleSystem* burst(SceneObject& o, int count, Color from, Color to, float speed, float size, int order) {
    engine::ParticleSystem::Settings s;
    s.maxParticles = count;
    s.burstCount = count;
    s.lifetime = {0.35f, 0.6f};
    s.startSpeed = {speed * 0.5f, speed};
    s.startSize = size;
    s.endSize = 0;
    s.startColor = from;
    s.endColor = to;
    auto* p = o.addComponent<engine::ParticleSystem>(s);
    p->setSprite(sprite("play_spark"));
    p->setSortingOrder(order);
    return p;
}

void buildBlockGroup(SceneObject& root) { root.addComponent<BlockGroup>(); }

void buildBlock(SceneObject& root) {
    const PlayLayers layers = setUpPlayLayers();
    root.setTag("Block");
    root.setLayer(layers.block);
    auto* block = root.addComponent<Block>();
    root.addComponent<engine::BoxCollider2D>(engine::Vec2{0.9f, 0.9f});
    // Sorting orders stack the block from back to front: shadow 10, picture 11, number 13, hit
    // burst 14. Keep these steps when adding a layer.
    SceneObject* shadow = child(root, "shadow", {0.03f, -0.06f, 0});
    block->shadow = spriteOn(*shadow, "play_block_shadow", 10);
    SceneObject* pic = child(root, "sprite");
    block->mySprite = spriteOn(*pic, playart::blockName(0), 11);
    SceneObject* label = child(root, "textHealht", {0, -0.005f, 0});
    // The scale shrinks everything on the label: a character size of 3.4 ends up as 0.34 in the
    // block's units.
    label->transform().setLocalScale({0.1f, 0.1f, 1});
    auto* text = label->addComponent<engine::TextMesh>();
    text->setCharacterSize(3.4f);
    // A fixed raster size: the hit pulse scales the image instead of drawing the
    // number again at every size it passes through.
    text->setFontSize(52);
    text->setBold(true);
    text->setColor(Color::white());
    text->setSortingOrder(13);
    block->textHealht = text;
    SceneObject* fx = child(root, "fxHit");
    block->fxHit = burst(*fx, 6, Color{1, 1, 1, 0.9f}, Color{1, 1, 1, 0}, 2.5f, 0.07f, 14);
}

void buildPickup(SceneObject& root) {
    const PlayLayers layers = setUpPlayLayers();
    root.setLayer(layers.pickup);
    auto* pickup = root.addComponent<BlockBall>();
    auto* col = root.addComponent<engine::CircleCollider2D>(0.3f);
    // As a trigger it reports the touch without pushing back, so a ball flies on through the
    // pickup in a straight line.
    col->setTrigger(true);
    pickup->collider = col;
    SceneObject* pic = child(root, "sprite");
    pickup->mySprite = spriteOn(*pic, "play_pickup", 11);
    SceneObject* loop = child(root, "fxLoop");
    engine::ParticleSystem::Settings s;
    // Six particles a second living at most one second keep about 6 alive, well under this limit.
    s.maxParticles = 12;
    s.looping = true;
    s.emissionRate = 6;
    s.lifetime = {0.6f, 1.0f};
    s.startSpeed = {0.2f, 0.5f};
    s.startSize = 0.06f;
    s.startColor = Color::rgb(0x9CFFD8, 0.8f);
    s.endColor = Color::rgb(0x9CFFD8, 0);
    auto* fxLoop = loop->addComponent<engine::ParticleSystem>(s);
    fxLoop->setSprite(sprite("play_guide_dot"));
    fxLoop->setSortingOrder(12);
    pickup->fxLoop = fxLoop;
    SceneObject* get = child(root, "fxGet");
    pickup->fxGet = burst(*get, 14, Color::rgb(0x9CFFD8), Color::rgb(0x9CFFD8, 0), 3.0f, 0.09f, 14);
}

void buildBoom(SceneObject& root) {
    // The burst sits on the root itself because PlayOnEnable looks for a particle system on its
    // own object.
    burst(root, 18, Color{1, 0.95f, 0.8f, 1}, Color{1, 0.6f, 0.3f, 0}, 4.5f, 0.13f, 15);
    root.addComponent<PlayOnEnable>();
}

void buildBallGet(SceneObject& root) {
    burst(root, 16, Color::rgb(0x7CF7C4), Color::rgb(0x7CF7C4, 0), 3.5f, 0.1f, 15);
    root.addComponent<PlayOnEnable>();
}

void buildCombo(SceneObject& root) {
    auto* fx = root.addComponent<ComboEffect>();
    SceneObject* a = child(root, "imageCombo");
    fx->imageCombo = spriteOn(*a, playart::comboName(1), 30);
    SceneObject* b = child(root, "imageCombo_overay");
    // Drawn one step above the first picture with the same sprite. The colour set next replaces
    // the white that spriteOn gave it, leaving 0.6 opacity.
    fx->imageCombo_overay = spriteOn(*b, playart::comboName(1), 31);
    fx->imageCombo_overay->setColor(Color{1, 1, 1, 0.6f});
}

void buildBall(SceneObject& root, int skin) {
    const PlayLayers layers = setUpPlayLayers();
    root.setTag("Ball");
    root.setLayer(layers.ball);
    auto* ball = root.addComponent<Ball>();
    auto* rb = root.addComponent<engine::Rigidbody2D>();
    // An impulse changes speed by impulse over mass, so a launch impulse of kSpeed on this mass
    // gives kSpeed / (kSpeed / kFlightSpeed) = kFlightSpeed. Changing the mass alone changes how
    // fast balls fly.
    rb->setMass(Ball::kSpeed / Ball::kFlightSpeed);
    rb->setGravityScale(0);
    rb->setFixedRotation(true);
    rb->setInterpolate(true);
    auto* col = root.addComponent<engine::CircleCollider2D>(kBallRadius);
    // No friction and full restitution, with no gravity above, let a ball bounce off at the
    // mirrored angle without losing speed.
    col->setFriction(0);
    col->setRestitution(1);
    ball->rb = rb;
    ball->collider = col;
    ball->spriteBall = spriteOn(root, playart::ballName(skin), 20);
}

void buildRoket(SceneObject& root) {
    const PlayLayers layers = setUpPlayLayers();
    root.setLayer(layers.rocket);
    auto* rocket = root.addComponent<Roket>();
    auto* rb = root.addComponent<engine::Rigidbody2D>();
    rb->setMass(1);
    rb->setGravityScale(0);
    rb->setFixedRotation(true);
    rocket->rb = rb;
    root.addComponent<engine::BoxCollider2D>(engine::Vec2{0.4f, 1.0f})->setTrigger(true);
    spriteOn(root, "rocket_body", 25);
    // The tail starts at -0.55, just below the collider's lower edge at -0.5, and is drawn at 24,
    // behind the body at 25.
    SceneObject* trail = child(root, "fxTrail", {0, -0.55f, 0});
    engine::ParticleSystem::Settings s;
    s.maxParticles = 40;
    s.looping = true;
    s.emissionRate = 60;
    s.lifetime = {0.2f, 0.4f};
    s.startSpeed = {0.5f, 1.5f};
    s.startSize = 0.16f;
    s.endSize = 0;
    s.startColor = Color::rgb(0xFFD45A);
    s.endColor = Color::rgb(0xFF5A3D, 0);
    auto* fx = trail->addComponent<engine::ParticleSystem>(s);
    fx->setSprite(sprite("play_spark"));
    fx->setSortingOrder(24);
    // Put on the trail and not on the root, since that is where the particle system is.
    trail->addComponent<PlayOnEnable>();
}

PlayPrefabs makePrefabs() {
    PlayPrefabs p;
    p.blockGroup = {"BlockGroup", buildBlockGroup};
    p.blockDefault = {"Block", buildBlock};
    p.blockAddBall = {"BlockBall", buildPickup};
    p.fxBlockBoom = {"FxBlockBoom", buildBoom};
    p.fxBallGet = {"FxBallGet", buildBallGet};
    p.comboEffect = {"ComboEffect", buildCombo};
    p.roket = {"Roket", buildRoket};
    p.balls.reserve(playart::kBallSkins);
    // The index is captured by value, so each template keeps its own skin and balls[i] builds skin
    // i, although all share one name.
    for (int i = 0; i < playart::kBallSkins; ++i)
        p.balls.push_back({"Ball", [i](SceneObject& root) { buildBall(root, i); }});
    return p;
}

}  // namespace

const PlayPrefabs& playPrefabs() {
    // A local static is built once, on first use, and keeps its address until the program ends.
    static const PlayPrefabs prefabs = makePrefabs();
    return prefabs;
}

PlayLayers setUpPlayLayers() {
    PlayLayers l{};
    engine::PhysicsWorld* w = engine::PhysicsWorld::current();
    // Without a world every layer number stays 0 and no collision rule is set.
    if (!w) return l;
    engine::Layers& layers = w->layers();
    l.ball = layers.define("Ball");
    l.block = layers.define("Block");
    l.wall = layers.define("Wall");
    l.pickup = layers.define("Pickup");
    l.bottom = layers.define("InTrigger");
    l.rayL = layers.define("RayTriggerL");
    l.rayT = layers.define("RayTriggerT");
    l.rayR = layers.define("RayTriggerR");
    l.rocket = layers.define("Rocket");
    // The ball against ball rule doubles as the mark that this world is already set up. It must
    // not be set anywhere else first, or the rules below would be skipped.
    if (!layers.getIgnoreLayerCollision(l.ball, l.ball)) {
        // Balls pass through each other; the edge markers only answer ray casts.
        layers.setIgnoreLayerCollision(l.ball, l.ball);
        // Each edge marker ignores all layers, its own included.
        for (int ray : {l.rayL, l.rayT, l.rayR})
            for (int i = 0; i < engine::Layers::kCount; ++i) layers.setIgnoreLayerCollision(ray, i);
        // Pickups overlap blocks and walls without any contact; the ball layer is left colliding
        // with them.
        layers.setIgnoreLayerCollision(l.pickup, l.block);
        layers.setIgnoreLayerCollision(l.pickup, l.wall);
        // The rocket only meets blocks.
        for (int i = 0; i < engine::Layers::kCount; ++i)
            if (i != l.block) layers.setIgnoreLayerCollision(l.rocket, i);
    }
    return l;
}

void PlayOnEnable::onEnable() {
    // Runs on each enabling, so an object reused from a pool bursts again. Without a particle
    // system it does nothing.
    if (auto* p = object().getComponent<engine::ParticleSystem>()) p->play();
}

}  // namespace volley
