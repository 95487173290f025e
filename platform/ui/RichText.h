#pragma once
// Rich text markup for labels: <size=N>...</size> and <color=#rrggbb>...</color>
// (or #rrggbbaa), nested. A tag that is malformed, unknown, unclosed or closed out of
// order is shown as typed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    float size = 0;
    Color color;
    bool colored = false;  // from a colour tag; otherwise the label's own colour applies
    bool operator==(const TextRun&) const = default;
};

// Adjacent pieces with the same style come out as one run; empty runs are dropped.
std::vector<TextRun> parseRichText(std::string_view text, float baseSize, Color baseColor);
// Same, into `out` (reusing its storage).
void parseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out);

}  // namespace engine
