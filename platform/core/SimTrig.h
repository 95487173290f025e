#pragma once
// Sine and cosine for the simulation (a launch direction, the flattest flight): from
// additions and multiplications alone, so that every build and C library gives the
// same bits, where libm's sinf and cosf may differ in the last place between glibc
// and the browser's musl. Compiled without contracting a*b+c into one rounding.
#include "platform/core/Math.h"

namespace engine {

struct SinCos {
    float sin = 0;
    float cos = 1;
};

// Of `degrees`, counter-clockwise; within a unit in the last place of the true values
// (both within 1e-16 before the float rounding). Not finite: both NaN.
SinCos simSinCosDeg(float degrees);

// `v` turned by `degrees`, as rotateDeg but with simSinCosDeg.
Vec2 simRotateDeg(Vec2 v, float degrees);

}  // namespace engine
