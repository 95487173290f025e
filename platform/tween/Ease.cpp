/*
 * Turns a tween's elapsed time into its progress between start and end. evaluate() settles the
 * endpoints first, then evaluateInside() divides time by duration and applies one formula per
 * curve, handing the bounce, elastic and flash families to small helpers. Two float parameters
 * travel through unchanged, and their meaning depends on the curve chosen. The name functions
 * convert between enum values and text through one table. Nothing here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPiD;

// Indexed by the enum's integer value, so the order must match Ease exactly. A new curve needs its
// name at the same position, or easeName and easeFromName will pair names with the wrong curves.
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};

// Four parabolas joined where they reach 1, at x = 1/2.75, 2/2.75 and 2.5/2.75. Each later piece
// is shifted to its own centre and raised, so the dips get shallower: 0.75, 0.9375, 0.984375. At x
// = 2/2.75 the second piece gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1, which is where the third
// begins.
double outBounce(double x) {
    constexpr double k = 7.5625, w = 2.75;
    if (x < 1.0 / w) return k * x * x;
    if (x < 2.0 / w) {
        x -= 1.5 / w;
        return k * x * x + 0.75;
    }
    if (x < 2.5 / w) {
        x -= 2.25 / w;
        return k * x * x + 0.9375;
    }
    x -= 2.625 / w;
    return k * x * x + 0.984375;
}

double inOutQuad(double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); }

// Period and phase are in the same unit as the duration, so the elastic formulas multiply their
// fraction by d before using them.
struct ElasticShape {
    double amplitude, period, phase;
};

// Penner's elastic: amplitude below 1 would not reach the end value, so it is raised to 1.
ElasticShape elasticShape(double amplitude, double period) {
    if (amplitude < 1) return {1, period, period / 4};
    // The phase solves amplitude * sin(phase * 2pi / period) = 1, which makes the wave meet the
    // start or end value exactly. With amplitude 2 and period 0.3, asin(0.5) is a twelfth of a
    // turn, so the phase is 0.025.
    return {amplitude, period, period / kTwoPi * std::asin(1 / amplitude)};
}

enum class FlashShape { Linear, In, Out, InOut };

// A triangle wave over n equal steps, n = the smallest odd integer >= count, so it
// starts at 0 and ends rising to exactly 1. Even steps rise to 1; odd steps fall back by
// depth_j = (1 - decay)^j for the j-th fall (decay 0: back to 0 each time). Each step's
// local fraction is shaped by the in/out/in-out quad, which keeps the wave continuous
// and inside [0, 1].
double flash(double x, double count, double decay, FlashShape shape) {
    // Written as a negated comparison so that NaN also becomes 1; the decay test below does the
    // same. The upper cap keeps the cast to int in range.
    if (!(count >= 1)) count = 1;
    if (count > 9999) count = 9999;
    int steps = static_cast<int>(std::ceil(count));
    if (steps % 2 == 0) ++steps;
    if (!(decay > 0)) decay = 0;
    if (decay > 1) decay = 1;

    const double u = x * steps;
    int step = static_cast<int>(std::floor(u));
    // At x = 1 the floor would name a step past the end; holding it at the last one gives f = 1
    // there, the top of the final rise.
    if (step > steps - 1) step = steps - 1;
    double f = u - step;
    switch (shape) {
        case FlashShape::Linear: break;
        case FlashShape::In: f = f * f; break;
        case FlashShape::Out: f = 1 - (1 - f) * (1 - f); break;
        case FlashShape::InOut: f = inOutQuad(f); break;
    }
    const double keep = 1 - decay;
    if (step % 2 == 1) {
        // Steps 1, 3, 5 are falls 1, 2, 3. With decay 0.5 the first fall has depth 0.5 and ends at
        // 0.5, the second has depth 0.25 and ends at 0.75.
        const double depth = std::pow(keep, (step + 1) / 2);
        return 1 - depth * f;
    }
    // A rise starts at the level where the fall before it ended, so both exponents must count
    // falls alike: step 2 uses keep^1, as step 1 did.
    const double low = step == 0 ? 0.0 : 1 - std::pow(keep, step / 2);
    return low + (1 - low) * f;
}

// Expects d > 0 and 0 < t < d, which evaluate() guarantees. Some formulas miss the exact ends, for
// example InExpo tends to 2^-10 and not 0 as x nears 0, so they rely on evaluate() for those.
double evaluateInside(Ease ease, double t, double d, double s, double period) {
    const double x = t / d;
    switch (ease) {
        case Ease::Linear: return x;

        case Ease::InSine: return 1 - std::cos(x * kPiD / 2);
        case Ease::OutSine: return std::sin(x * kPiD / 2);
        case Ease::InOutSine: return -0.5 * (std::cos(kPiD * x) - 1);

        case Ease::InQuad: return x * x;
        case Ease::OutQuad: return -x * (x - 2);
        case Ease::InOutQuad: {
            const double h = x * 2;
            if (h < 1) return 0.5 * h * h;
            return -0.5 * ((h - 1) * (h - 3) - 1);
        }

        case Ease::InCubic: return x * x * x;
        case Ease::OutCubic: {
            const double y = x - 1;
            return y * y * y + 1;
        }
        case Ease::InOutCubic: {
            // The in-out curves run on h = 0..2. The second half shifts h to -1..0 and mirrors the
            // first: x = 0.75 gives h = -0.5 and 0.5 * (-0.125 + 2) = 0.9375.
            double h = x * 2;
            if (h < 1) return 0.5 * h * h * h;
            h -= 2;
            return 0.5 * (h * h * h + 2);
        }

        case Ease::InQuart: return x * x * x * x;
        case Ease::OutQuart: {
            const double y = x - 1;
            return -(y * y * y * y - 1);
        }
        case Ease::InOutQuart: {
            double h = x * 2;
            if (h < 1) return 0.5 * h * h * h * h;
            h -= 2;
            return -0.5 * (h * h * h * h - 2);
        }

        case Ease::InQuint: return x * x * x * x * x;
        case Ease::OutQuint: {
            const double y = x - 1;
            return y * y * y * y * y + 1;
        }
        case Ease::InOutQuint: {
            double h = x * 2;
            if (h < 1) return 0.5 * h * h * h * h * h;
            h -= 2;
            return 0.5 * (h * h * h * h * h + 2);
        }

        case Ease::InExpo: return std::pow(2.0, 10 * (x - 1));
        case Ease::OutExpo: return 1 - std::pow(2.0, -10 * x);
        case Ease::InOutExpo: {
            const double h = x * 2;
            if (h < 1) return 0.5 * std::pow(2.0, 10 * (h - 1));
            return 0.5 * (2 - std::pow(2.0, -10 * (h - 1)));
        }

        case Ease::InCirc: return -(std::sqrt(1 - x * x) - 1);
        case Ease::OutCirc: {
            const double y = x - 1;
            return std::sqrt(1 - y * y);
        }
        case Ease::InOutCirc: {
            double h = x * 2;
            if (h < 1) return -0.5 * (std::sqrt(1 - h * h) - 1);
            h -= 2;
            return 0.5 * (std::sqrt(1 - h * h) + 1);
        }

        // Negative while x < s / (s + 1), which is the pull back before the move: up to about x =
        // 0.63 for the default s of 1.70158.
        case Ease::InBack: return x * x * ((s + 1) * x - s);
        case Ease::OutBack: {
            const double y = x - 1;
            return y * y * ((s + 1) * y + s) + 1;
        }
        case Ease::InOutBack: {
            // Both halves use the enlarged overshoot, so the default 1.70158 acts as about 2.595
            // here.
            const double s2 = s * 1.525;
            double h = x * 2;
            if (h < 1) return 0.5 * (h * h * ((s2 + 1) * h - s2));
            h -= 2;
            return 0.5 * (h * h * ((s2 + 1) * h + s2) + 2);
        }

        case Ease::InElastic: {
            // Without a positive period, one wave lasts 0.3 of the duration: 0.6 s for a 2 s
            // tween. InOutElastic uses 0.45 of it.
            const ElasticShape e = elasticShape(s, period > 0 ? period : d * 0.3);
            const double y = x - 1;
            return -(e.amplitude * std::pow(2.0, 10 * y) * std::sin((y * d - e.phase) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            const ElasticShape e = elasticShape(s, period > 0 ? period : d * 0.3);
            return e.amplitude * std::pow(2.0, -10 * x) * std::sin((x * d - e.phase) * kTwoPi / e.period) + 1;
        }
        case Ease::InOutElastic: {
            const ElasticShape e = elasticShape(s, period > 0 ? period : d * (0.3 * 1.5));
            const double y = x * 2 - 1;
            const double wave = std::sin((y * d - e.phase) * kTwoPi / e.period);
            // The two halves meet at 0.5: at y = 0 amplitude * wave is -1, so this branch tends to
            // 0.5 and the next gives -0.5 + 1.
            if (y < 0) return -0.5 * e.amplitude * std::pow(2.0, 10 * y) * wave;
            return 0.5 * e.amplitude * std::pow(2.0, -10 * y) * wave + 1;
        }

        // An in-bounce is the out-bounce reversed in both time and value; InOutBounce joins the
        // two at half height.
        case Ease::InBounce: return 1 - outBounce(1 - x);
        case Ease::OutBounce: return outBounce(x);
        case Ease::InOutBounce:
            if (x < 0.5) return 0.5 * (1 - outBounce(1 - x * 2));
            return 0.5 * outBounce(x * 2 - 1) + 0.5;

        // For the flash curves s carries the step count and period carries the decay.
        case Ease::Flash: return flash(x, s, period, FlashShape::Linear);
        case Ease::InFlash: return flash(x, s, period, FlashShape::In);
        case Ease::OutFlash: return flash(x, s, period, FlashShape::Out);
        case Ease::InOutFlash: return flash(x, s, period, FlashShape::InOut);
    }
    return x;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

float evaluate(Ease ease, float time, float duration, float overshootOrAmplitude, float period) {
    // Exact endpoints matter more than the formulas' rounding: a finished tween must land on its end value.
    if (!(duration > 0) || time >= duration) return 1.0f;
    // Tested after the duration, so a zero-length tween is at 1 even at time 0. The negated form
    // also sends a NaN time to 0.
    if (!(time > 0)) return 0.0f;
    return static_cast<float>(evaluateInside(ease, time, duration, overshootOrAmplitude, period));
}

const char* easeName(Ease ease) {
    const int i = static_cast<int>(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[i] : "Linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i) {
        const std::string_view candidate = kNames[i];
        // Equal lengths are required before the character loop, which indexes both strings with
        // one counter.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t c = 0; c < name.size() && same; ++c) same = lowerAscii(candidate[c]) == lowerAscii(name[c]);
        if (same) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace engine
