/*
 * Predicts and draws the path of a shot, and turns pointer, key and controller input into the
 * launcher's angle and the shot itself. On each fixed step Predict casts a ray along the pivot's
 * up direction, bounces it at most once and hands the points to LineMode0 (no hit) or LineMode1
 * (one bounce). DragRotation turns playerCenter, and its press, drag and release are tied together
 * by isInteractable. The renderers are set up again on a change of _modecount, not on each step.
 */
#include "play/GuideLine.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "play/CtrGame.h"
#include "play/Player.h"
#include "play/ReplayRecorder.h"

namespace volley {

using engine::Vec2;
using engine::Vec3;

void GuideLine::awake() {
    if (lr2) lr2->setEnabled(false);
    if (lr3) lr3->setEnabled(false);
    if (engine::PhysicsWorld* w = engine::PhysicsWorld::current()) {
        // Masks 1 to 3 each leave out one marker layer, so the second ray can skip the marker it
        // starts from. With no physics world at this point the masks stay 0.
        const engine::Layers& l = w->layers();
        _mask0 = l.maskOf({"RayTriggerL", "RayTriggerT", "RayTriggerR"});
        _mask1 = l.maskOf({"RayTriggerT", "RayTriggerL"});
        _mask2 = l.maskOf({"RayTriggerT", "RayTriggerR"});
        _mask3 = l.maskOf({"RayTriggerL", "RayTriggerR"});
    }
    if (lr0) lr0->setPositionCount(4);
    if (lr1) lr1->setPositionCount(2);
}

void GuideLine::GuidelineOn() {
    if (object().childCount() > 0) object().child(0)->setActive(true);
}

void GuideLine::GuidelineOff() {
    if (object().childCount() > 0) object().child(0)->setActive(false);
}

void GuideLine::fixedUpdate() { Predict(); }

void GuideLine::Predict() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    if (!world) return;
    const Vec3 O3 = transform().position();
    const Vec2 O = O3.xy();
    const Vec2 u = transform().up();
    const float D = distance;
    auto first = world->raycast(O, u, D, _mask0);
    if (!first) {
        Vec2 e = O + u * D;
        LineMode0({e.x, e.y, 0});
        return;
    }
    const Vec2 P1 = first->point;
    const Vec2 R = engine::PhysicsWorld::reflect(P1 - O, first->normal);
    // The second leg gets what is left of the distance: with 10 in all and a hit 4 away it is 6
    // long, and ends at F if nothing stops it.
    const float L = D - (O - P1).length();
    const Vec2 F = P1 + R.normalized() * L;
    const engine::SceneObject* hitObject = first->object;
    // A hit not named "TriggerReal T", a null object included, counts as a side hit, and the sign
    // of x picks the side: above 0, _mask1 leaves out RayTriggerR. A top hit keeps all three
    // layers for a Block and drops RayTriggerT otherwise.
    if (!hitObject || hitObject->name() != "TriggerReal T")
        _hit2Mask = P1.x > 0 ? _mask1 : _mask2;
    else
        _hit2Mask = hitObject->compareTag("Block") ? _mask0 : _mask3;
    // A hit at full range leaves L at 0: no second ray is cast and F falls on P1.
    auto second = L > 0 ? world->raycast(P1, R.normalized(), L, _hit2Mask) : std::nullopt;
    if (second)
        LineMode1({P1.x, P1.y, 0}, {second->point.x, second->point.y, 0});
    else
        LineMode1({P1.x, P1.y, 0}, {F.x, F.y, 0});
}

void GuideLine::LineMode0(Vec3 end) {
    if (_modecount != 0) {
        _modecount = 0;
        if (!isLine) LineColor(0);
        if (lr0) lr0->setPositionCount(4);
        if (lr1) lr1->setPositionCount(2);
    }
    for (engine::SceneObject* d : dots)
        if (d && d->activeSelf()) d->setActive(false);
    const Vec3 O = transform().position();
    if (lr0) {
        // lr0 has 4 positions in this mode; the last three share the end, so it shows as one
        // straight segment.
        const Vec3 pts[4] = {O, end, end, end};
        lr0->setPositions(pts, 4);
    }
    if (lr1) {
        const Vec3 pts[2] = {O, end};
        lr1->setPositions(pts, 2);
    }
}

void GuideLine::LineMode1(Vec3 hit, Vec3 end) {
    if (_modecount != 1) {
        _modecount = 1;
        if (!isLine) LineColor(1);
        if (lr0) lr0->setPositionCount(3);
        if (lr1) lr1->setPositionCount(2);
    }
    const Vec3 O = transform().position();
    if (lr0) {
        const Vec3 pts[3] = {O, hit, end};
        lr0->setPositions(pts, 3);
    }
    if (dots[0]) {
        if (!dots[0]->activeSelf()) dots[0]->setActive(true);
        dots[0]->transform().setPosition(hit);
    }
    if (dots[1] && dots[1]->activeSelf()) dots[1]->setActive(false);
    if (lr1) {
        // lr1 stops at the bounce; the second leg is drawn by lr0.
        const Vec3 pts[2] = {O, hit};
        lr1->setPositions(pts, 2);
    }
}

void GuideLine::LineColor(int type) {
    if (type == _lineType) return;
    _lineType = type;
    if (!lr1) return;
    engine::LineGradient g = lr1->gradient();
    g.startAlpha = 1;
    g.endAlpha = type == 1 ? 0.8f : 0.0f;
    lr1->setGradient(g);
}

// ---------------------------------------------------------------- DragRotation

float DragRotation::AngleTo(Vec2 pivot, Vec2 world) {
    Vec2 v = (world - pivot).normalized();
    // atan2 measures from the right, so 90 is taken off to make up 0: a point straight above gives
    // 90 - 90 = 0, one straight left 180 - 90 = 90, clamped to 83.
    float a = std::atan2(v.y, v.x) * 57.29578f - 90.0f;
    return engine::clampf(a, -kMaxAngle, kMaxAngle);
}

void DragRotation::Aim(Vec3 world) {
    playerCenter->setRotation(AngleTo(playerCenter->position().xy(), world.xy()));
}

void DragRotation::onPointerDown(const engine::PointerEventData& e) {
    CtrGame* game = CtrGame::instance();
    // A playback aims and shoots by itself.
    const ReplayRecorder* replay = ReplayRecorder::of();
    if (!playerCenter || !game || game->IsLock() || (replay && replay->playing())) return;
    // onDrag and onPointerUp need this flag, so a press refused above cannot aim or fire later in
    // the same gesture.
    isInteractable = true;
    Aim(e.worldPosition);
}

void DragRotation::onDrag(const engine::PointerEventData& e) {
    CtrGame* game = CtrGame::instance();
    if (!game || game->IsLock() || !playerCenter || !isInteractable) return;
    Aim(e.worldPosition);
}

void DragRotation::onPointerUp(const engine::PointerEventData& e) {
    (void)e;
    CtrGame* game = CtrGame::instance();
    if (!game || game->IsLock() || !playerCenter || !isInteractable) return;
    isInteractable = false;
    if (Player* p = Player::instance()) p->ShotBall();
}

bool DragRotation::AimOpen() const {
    const CtrGame* game = CtrGame::instance();
    return playerCenter && game && !game->IsLock();
}

void DragRotation::Steer(float degrees) {
    if (!AimOpen()) return;
    playerCenter->setRotation(engine::clampf(playerCenter->rotation() + degrees, -kMaxAngle, kMaxAngle));
}

void DragRotation::Fire() {
    // ShotBall locks the game, so a second Fire during the volley stops here.
    if (!AimOpen()) return;
    isInteractable = false;  // a finger still down can no longer fire it again
    if (Player* p = Player::instance()) p->ShotBall();
}

}  // namespace volley
