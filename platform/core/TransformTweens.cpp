/*
 * Builds tweens from a getter, a setter and an end value and hands them to the current engine's
 * tween manager. The transform's address serves as the key and its scene object as the owner.
 * World variants write through setPosition and setRotation, which convert to local values against
 * the parent at that moment, while local variants write the stored values directly. Rotation
 * differs in that its end angle may be replaced before the tween is made.
 */
#include "platform/core/TransformTweens.h"

#include <cmath>

namespace engine {
namespace {
TweenManager& tweens() { return Engine::current().tweens(); }

// Only the pointer is captured, so std::function keeps it inline: no allocation.
Tween vec3Tween(Transform& t, Vec3 end, float duration, bool world) {
    Transform* tr = &t;
    auto get = world ? std::function<void(float*)>([tr](float* o) {
        Vec3 p = tr->position();
        o[0] = p.x, o[1] = p.y, o[2] = p.z;
    })
                     : std::function<void(float*)>([tr](float* o) {
                           Vec3 p = tr->localPosition();
                           o[0] = p.x, o[1] = p.y, o[2] = p.z;
                       });
    // The world setter converts on each write, so the path stays a world path even if the parent
    // moves meanwhile.
    auto set = world ? std::function<void(const float*)>([tr](const float* v) { tr->setPosition({v[0], v[1], v[2]}); })
                     : std::function<void(const float*)>(
                           [tr](const float* v) { tr->setLocalPosition({v[0], v[1], v[2]}); });
    // Three channels, matching the three floats the getter fills and the setter reads; the fourth
    // end value is only filler.
    return tweens().to(tr, &t.object(), 3, std::move(get), std::move(set), {end.x, end.y, end.z, 0}, duration);
}

Tween axisTween(Transform& t, int axis, float end, float duration, bool world) {
    Transform* tr = &t;
    // axis 0 = x, 1 = y; the other coordinates are read fresh on every write so
    // that an x tween and a y tween can run on one transform together.
    std::function<float()> get;
    // Both are filled by exactly one of the four branches below; any axis other than 0 is treated
    // as y.
    std::function<void(float)> set;
    if (world && axis == 0) {
        get = [tr] { return tr->position().x; };
        set = [tr](float v) {
            Vec3 p = tr->position();
            tr->setPosition({v, p.y, p.z});
        };
    } else if (world) {
        get = [tr] { return tr->position().y; };
        set = [tr](float v) {
            Vec3 p = tr->position();
            tr->setPosition({p.x, v, p.z});
        };
    } else if (axis == 0) {
        get = [tr] { return tr->localPosition().x; };
        set = [tr](float v) {
            Vec3 p = tr->localPosition();
            tr->setLocalPosition({v, p.y, p.z});
        };
    } else {
        get = [tr] { return tr->localPosition().y; };
        set = [tr](float v) {
            Vec3 p = tr->localPosition();
            tr->setLocalPosition({p.x, v, p.z});
        };
    }
    return tweens().toFloat(tr, &t.object(), std::move(get), std::move(set), end, duration);
}

// Returns an angle equivalent to `to` but at most half a turn from `from`, so it may lie outside 0
// to 360. From 350 to 10 the difference is -340, which becomes 20, and the target is 370. A
// difference of exactly 180 or -180 keeps its sign and so its direction.
float shortestTarget(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d;
}

Tween rotateTween(Transform& t, float end, float duration, RotateMode mode, bool world) {
    Transform* tr = &t;
    // The way round is settled from the angle at the time of this call and is not worked out again
    // if something else turns the transform later. It must be read in the same space, world or
    // local, as the getter used below.
    float from = world ? t.rotation() : t.localRotation();
    float target = mode == RotateMode::Fast ? shortestTarget(from, end) : end;
    if (world)
        return tweens().toFloat(
            tr, &t.object(), [tr] { return tr->rotation(); }, [tr](float v) { tr->setRotation(v); }, target,
            duration);
    return tweens().toFloat(
        tr, &t.object(), [tr] { return tr->localRotation(); }, [tr](float v) { tr->setLocalRotation(v); }, target,
        duration);
}
}  // namespace

Tween doMove(Transform& t, Vec3 world, float duration) { return vec3Tween(t, world, duration, true); }
Tween doLocalMove(Transform& t, Vec3 local, float duration) { return vec3Tween(t, local, duration, false); }
Tween doMoveX(Transform& t, float v, float duration) { return axisTween(t, 0, v, duration, true); }
Tween doMoveY(Transform& t, float v, float duration) { return axisTween(t, 1, v, duration, true); }
Tween doLocalMoveX(Transform& t, float v, float duration) { return axisTween(t, 0, v, duration, false); }
Tween doLocalMoveY(Transform& t, float v, float duration) { return axisTween(t, 1, v, duration, false); }

// Works on the local scale, so a scaled parent still multiplies the result.
Tween doScale(Transform& t, Vec3 scale, float duration) {
    Transform* tr = &t;
    return tweens().to(
        tr, &t.object(), 3,
        [tr](float* o) {
            Vec3 s = tr->localScale();
            o[0] = s.x, o[1] = s.y, o[2] = s.z;
        },
        [tr](const float* v) { tr->setLocalScale({v[0], v[1], v[2]}); }, {scale.x, scale.y, scale.z, 0}, duration);
}
// Naming Vec3 picks the overload above instead of calling this one again; z is scaled along with x
// and y.
Tween doScale(Transform& t, float uniform, float duration) { return doScale(t, Vec3{uniform, uniform, uniform}, duration); }

Tween doRotate(Transform& t, float deg, float duration, RotateMode mode) { return rotateTween(t, deg, duration, mode, true); }
Tween doLocalRotate(Transform& t, float deg, float duration, RotateMode mode) {
    return rotateTween(t, deg, duration, mode, false);
}

// The target is not read here, only passed on as the key; values travel through get and set alone,
// so whatever those capture must stay valid for as long as the tween can call them.
Tween doInt(const void* target, SceneObject* owner, std::function<int()> get, std::function<void(int)> set, int end,
            float duration) {
    return tweens().toInt(target, owner, std::move(get), std::move(set), end, duration);
}
Tween doFloat(const void* target, SceneObject* owner, std::function<float()> get, std::function<void(float)> set,
              float end, float duration) {
    return tweens().toFloat(target, owner, std::move(get), std::move(set), end, duration);
}

// Matching needs the same address the tween was made with: for the transform shortcuts that is the
// Transform, not its SceneObject.
int killTweens(const void* target, bool complete) { return tweens().kill(target, complete); }

}  // namespace engine
