/*
 * Finds each swatch in the picture, reduces its pixels to a block colour and an ink colour, and
 * scores those colours. `measure` drives the work: medians give the two colours, `contrast`
 * compares them, and each pair of neighbouring blocks goes through `simulate`, `toLab` and
 * `deltaE2000` once per kind of vision. Colours travel between the functions as gamma-encoded sRGB
 * in 0..1, and each function that needs linear light converts for itself. A picture that cannot be
 * measured gives an empty report, which callers must check for before trusting the worst figures.
 */
#include "tools/palette/PaletteCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/scenes/PaletteSwatches.h"

namespace volley::palettecheck {

namespace {

constexpr float kPi = 3.14159265358979f;

// The sRGB curve is a straight line near black and a power above it, so half of full scale is far
// less than half the light: 0.5 gives about 0.214.
float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float toSrgb(float c) {
    // The simulation matrices can push a channel out of range: pure green under the first one gets
    // a red of 1.052583, which is cut to 1 here.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
float luminance(Rgb c) { return 0.2126f * toLinear(c.r) + 0.7152f * toLinear(c.g) + 0.0722f * toLinear(c.b); }
float deg(float radians) { return radians * 180 / kPi; }
float rad(float degrees) { return degrees * kPi / 180; }

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr float kMachado[3][3][3] = {
    {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}},
    {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}},
    {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}},
};

// Does no bounds check: x and y must lie inside the picture and `rgba` must hold four bytes per
// pixel, both of which `measure` checks first. The alpha byte is skipped.
Rgb pixel(const Picture& p, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
    return {p.rgba[at] / 255.0f, p.rgba[at + 1] / 255.0f, p.rgba[at + 2] / 255.0f};
}

// Takes its own copy because `nth_element` reorders it. Each channel gets its own median, so the
// result may be a colour no pixel has; an even count takes the upper middle, so reds 0.1, 0.2,
// 0.8, 0.9 give 0.8. No pixels give black.
Rgb median(std::vector<Rgb> v) {
    if (v.empty()) return {};
    auto mid = [&v](float Rgb::*channel) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end(),
                         [channel](const Rgb& a, const Rgb& b) { return a.*channel < b.*channel; });
        return v[v.size() / 2].*channel;
    };
    return {mid(&Rgb::r), mid(&Rgb::g), mid(&Rgb::b)};
}

std::string hex(Rgb c) {
    // Room for '#', six digits and the terminator; the clamp in `byte` keeps each channel to two
    // digits.
    char buf[8];
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

}  // namespace

const char* visionName(Vision v) {
    switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Protan: return "protan";
    case Vision::Deutan: return "deutan";
    case Vision::Tritan: return "tritan";
    }
    return "?";
}

Rgb simulate(Rgb c, Vision v) {
    if (v == Vision::Normal) return c;
    // Normal vision has returned already, so Protan, 1 in the enum, takes matrix 0. The enum's
    // order and the matrices' order must change together.
    const auto& m = kMachado[static_cast<int>(v) - 1];
    const float l[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    float out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2];
    return {toSrgb(out[0]), toSrgb(out[1]), toSrgb(out[2])};
}

Lab toLab(Rgb c) {
    const float r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    // Dividing by the D65 white point brings white to about 1 on all three axes, hence to
    // lightness 100 with a and b near 0.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // Below about 0.00886 a straight line replaces the cube root, whose slope grows without limit
    // towards zero. Black gives f = 16/116, so its lightness comes out as 0.
    auto f = [](float t) { return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float deltaE2000(Lab p, Lab q) {
    const float c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const float cMean7 = std::pow((c1 + c2) / 2, 7.0f);
    // Stretches the a axis for dull colours: the factor 1 + g nears 1.5 at grey, is about 1.15 at
    // a mean chroma of 25 and falls towards 1 for vivid colours.
    const float g = 0.5f * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0f, 7.0f))));
    const float a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const float c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [](float b, float a) {
        if (a == 0 && b == 0) return 0.0f;
        const float h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const float h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const float dL = q.l - p.l, dC = c2p - c1p;
    float dh = 0;
    // Takes the short way round the hue circle: from 350° to 10° the raw difference of -340
    // becomes 20. When either colour is grey it has no hue, and the difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const float dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const float lMean = (p.l + q.l) / 2, cpMean = (c1p + c2p) / 2;
    // With a grey in the pair its hue counts as 0, so the plain sum is the other colour's hue.
    // Otherwise the mean must lie on the shorter arc: 300° and 20° average to 340°, not 160°.
    float hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) hMean = (h1 + h2) / 2;
        else hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const float t = 1 - 0.17f * std::cos(rad(hMean - 30)) + 0.24f * std::cos(rad(2 * hMean)) +
                    0.32f * std::cos(rad(3 * hMean + 6)) - 0.20f * std::cos(rad(4 * hMean - 63));
    // Peaks at 30 for a mean hue of 275°, in the blues, and fades quickly on both sides, so the
    // rotation term `rt` matters little elsewhere.
    const float dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2.0f));
    const float cp7 = std::pow(cpMean, 7.0f);
    const float rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0f, 7.0f)));
    const float sl = 1 + 0.015f * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
    const float sc = 1 + 0.045f * cpMean, sh = 1 + 0.015f * cpMean * t;
    const float rt = -std::sin(rad(2 * dTheta)) * rc;
    const float l = dL / sl, c = dC / sc, h = dH / sh;
    // The last product can be negative, but `rt` stays within about ±1.73, short of the ±2 at
    // which the sum under the root could drop below zero.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

float contrast(Rgb a, Rgb b) {
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero and sets the top ratio: 1.05 / 0.05 = 21.
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float Report::worstDeltaE() const {
    // The worst pair is the one hardest to tell apart, hence the minimum over all pairs and
    // visions. Without pairs the result stays at 1e9.
    float worst = 1e9f;
    for (const auto& pair : neighbours)
        for (float d : pair) worst = std::min(worst, d);
    return worst;
}

float Report::worstContrast() const {
    float worst = 1e9f;
    for (const Swatch& s : swatches) worst = std::min(worst, s.contrast);
    return worst;
}

std::string Report::text() const {
    std::string out = "band  block    ink      contrast\n";
    char buf[160];
    for (size_t i = 0; i < swatches.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%-5zu %s  %s  %.2f:1\n", i, hex(swatches[i].block).c_str(),
                      hex(swatches[i].ink).c_str(), swatches[i].contrast);
        out += buf;
    }
    out += "bands  ";
    for (Vision v : kVisions) out += std::string(visionName(v)) + "  ";
    out += "(CIEDE2000)\n";
    for (size_t i = 0; i < neighbours.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%zu-%zu    %6.1f  %6.1f  %6.1f  %6.1f\n", i, i + 1, neighbours[i][0],
                      neighbours[i][1], neighbours[i][2], neighbours[i][3]);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "worst: %.1f between neighbours, contrast %.2f:1\n", worstDeltaE(), worstContrast());
    return out + buf;
}

Report measure(const Picture& p) {
    Report r;
    const float s = static_cast<float>(p.width) / 1080;
    // Half a swatch's side in picture pixels, scaled by the picture's width over 1080. Below 4 the
    // rings sampled further down would be too thin, so the report comes back empty.
    const int half = static_cast<int>(kSwatchSize * s / 2);
    if (half < 4 || p.rgba.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4) return r;
    for (int b = 0; b < kSwatchCount; ++b) {
        const engine::Vec2 c = swatchInPicture(b, static_cast<float>(p.width), static_cast<float>(p.height));
        const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
        // One swatch reaching past an edge discards the whole report, including swatches already
        // measured, so a caller gets all of them or none.
        if (cx - half < 0 || cy - half < 0 || cx + half >= p.width || cy + half >= p.height) return {};
        // The block: a band around the number, inside the rim and the gloss.
        std::vector<Rgb> body, middle;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                // The larger of the two offsets makes square rings. With half = 20 the block is
                // sampled at distances 12 to 16, leaving out rows up to cy - 10, and the number
                // within distance 8.
                const int d = std::max(std::abs(x - cx), std::abs(y - cy));
                if (d >= half * 6 / 10 && d <= half * 8 / 10 && y > cy - half / 2) body.push_back(pixel(p, x, y));
                if (d <= half * 4 / 10) middle.push_back(pixel(p, x, y));
            }
        Swatch sw;
        sw.block = median(body);
        // The number: the middle's pixels that stand out from the block most, past
        // the glyphs' soft edges.
        std::sort(middle.begin(), middle.end(),
                  [&sw](const Rgb& a, const Rgb& b2) { return contrast(a, sw.block) > contrast(b2, sw.block); });
        // Keeps the top twentieth of the sorted pixels: 17 × 17 = 289 of them leave 14. At least
        // one stays, so the median has something to work on.
        middle.resize(std::max<size_t>(1, middle.size() / 20));
        sw.ink = median(middle);
        sw.contrast = contrast(sw.block, sw.ink);
        r.swatches.push_back(sw);
    }
    // Writing i + 1 < size keeps an empty list from wrapping round, as size - 1 would. Both blocks
    // are simulated before the Lab conversion, so the difference is the one that viewer would see.
    for (size_t i = 0; i + 1 < r.swatches.size(); ++i) {
        std::array<float, 4> d{};
        for (size_t v = 0; v < kVisions.size(); ++v)
            d[v] = deltaE2000(toLab(simulate(r.swatches[i].block, kVisions[v])),
                              toLab(simulate(r.swatches[i + 1].block, kVisions[v])));
        r.neighbours.push_back(d);
    }
    return r;
}

}  // namespace volley::palettecheck
