#pragma once
// Tween shortcuts for transforms. Each tween is keyed to the transform, so
// killTweens(&transform) stops exactly these, and they die with the object.
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace engine {

// Fast: the shortest way round to the target angle. FullTurn: the whole
// difference, so 0 -> 360 spins once.
enum class RotateMode { Fast, FullTurn };

Tween doMove(Transform& t, Vec3 world, float duration);
Tween doMoveX(Transform& t, float worldX, float duration);
Tween doMoveY(Transform& t, float worldY, float duration);
Tween doLocalMove(Transform& t, Vec3 local, float duration);
Tween doLocalMoveX(Transform& t, float localX, float duration);
Tween doLocalMoveY(Transform& t, float localY, float duration);
Tween doScale(Transform& t, Vec3 scale, float duration);
Tween doScale(Transform& t, float uniform, float duration);
Tween doRotate(Transform& t, float worldDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween doLocalRotate(Transform& t, float localDegrees, float duration, RotateMode mode = RotateMode::Fast);

// Integer and float values through a getter and setter, keyed to `target`.
Tween doInt(const void* target, SceneObject* owner, std::function<int()> get, std::function<void(int)> set, int end,
            float duration);
Tween doFloat(const void* target, SceneObject* owner, std::function<float()> get, std::function<void(float)> set,
              float end, float duration);

// Stops every tween of the target without completing it (or completing it).
int killTweens(const void* target, bool complete = false);

}  // namespace engine
