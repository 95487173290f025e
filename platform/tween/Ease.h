#pragma once
// Easing curves: map elapsed time to the fraction of the way from start to end.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Returns 0 at time <= 0 and exactly 1 at time >= duration (or when duration <= 0);
// back and elastic overshoot in between.
// overshootOrAmplitude: back overshoot, elastic amplitude (values below 1 act as 1), flash step count.
// period: elastic period in seconds (0 = the usual default), flash decay in 0..1 (0 = none).
float evaluate(Ease ease, float time, float duration, float overshootOrAmplitude = 1.70158f, float period = 0.0f);

const char* easeName(Ease ease);
// Matches easeName's spelling, ignoring ASCII case, so data files may write "outback".
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
