#pragma once
// 2D affine map used to place UI rects on screen: x' = a x + c y + tx, y' = b x + d y + ty.
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (*this) after o: first o, then this.
    constexpr UiMatrix operator*(const UiMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False when the map squashes everything (a popup at scale 0).
    bool inverse(UiMatrix& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-9f) return false;
        float inv = 1.0f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    static constexpr UiMatrix translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiMatrix scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static UiMatrix rotation(float degrees) {
        float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
