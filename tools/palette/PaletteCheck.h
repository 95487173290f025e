#pragma once
// Measures the block palette in a picture of the settings sheet (volley --shots, the
// open sheet): each swatch's block colour and its number's ink, the WCAG contrast of
// the two, and the CIEDE2000 difference of neighbouring bands as seen with normal
// vision and under the Machado et al. (2009) simulations of protanopia, deuteranopia
// and tritanopia at severity 1.0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace volley::palettecheck {

struct Rgb {
    float r = 0, g = 0, b = 0;  // sRGB, 0..1
};
struct Lab {
    float l = 0, a = 0, b = 0;
};
enum class Vision { Normal, Protan, Deutan, Tritan };
constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan};
const char* visionName(Vision v);

// What a person with that vision sees for an sRGB colour, in sRGB.
Rgb simulate(Rgb c, Vision v);
Lab toLab(Rgb c);  // D65
float deltaE2000(Lab a, Lab b);
float contrast(Rgb a, Rgb b);  // WCAG 2: 1 to 21

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct Swatch {
    Rgb block, ink;
    float contrast = 0;
};
struct Report {
    std::vector<Swatch> swatches;
    // Per neighbouring pair (i, i + 1), per vision in kVisions' order.
    std::vector<std::array<float, 4>> neighbours;
    float worstDeltaE() const;
    float worstContrast() const;
    std::string text() const;
};

// The swatches where the settings sheet shows them; empty when the picture is too small.
Report measure(const Picture& picture);

}  // namespace volley::palettecheck
