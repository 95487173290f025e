// The block palettes measured in the game's own pictures (tools/palette): the safe one
// keeps neighbouring bands apart under every colour-vision simulation and its numbers
// readable; and the colour science the figures rest on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "support/VolleyBinary.h"
#include "tools/palette/PaletteCheck.h"

namespace {

using namespace volley::palettecheck;

// Sharma, Wu and Dalal's test data for CIEDE2000.
TEST(PaletteCheck, DeltaE2000MatchesThePublishedPairs) {
    struct Case {
        Lab a, b;
        float expected;
    };
    const Case cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, -1.3802f, -84.2814f}, {50, 0, -82.7485f}, 1.0000f},
        {{50, 0, 0}, {50, -1, 2}, 2.3669f},
        {{50, 2.49f, -0.001f}, {50, -2.49f, 0.0011f}, 7.2195f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(deltaE2000(c.a, c.b), c.expected, 1e-3f) << c.expected;
        EXPECT_NEAR(deltaE2000(c.b, c.a), c.expected, 1e-3f) << "either way " << c.expected;
    }
}

TEST(PaletteCheck, ContrastAndTheSimulations) {
    EXPECT_NEAR(contrast({1, 1, 1}, {0, 0, 0}), 21, 1e-3f);
    EXPECT_NEAR(contrast({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}), 1, 1e-6f);
    // Grey stays grey for every vision; a dichromat loses red against green.
    const Lab red = toLab({0.8f, 0.2f, 0.2f}), green = toLab({0.4f, 0.55f, 0.2f});
    for (Vision v : kVisions) {
        const Rgb grey = simulate({0.5f, 0.5f, 0.5f}, v);
        EXPECT_NEAR(grey.r, 0.5f, 0.01f) << visionName(v);
        EXPECT_NEAR(grey.g, 0.5f, 0.01f) << visionName(v);
        EXPECT_NEAR(grey.b, 0.5f, 0.01f) << visionName(v);
    }
    const float normal = deltaE2000(red, green);
    const float protan = deltaE2000(toLab(simulate({0.8f, 0.2f, 0.2f}, Vision::Protan)),
                                    toLab(simulate({0.4f, 0.55f, 0.2f}, Vision::Protan)));
    EXPECT_LT(protan, normal / 2);
}

// volley_palette (beside the game) on the open settings sheet of a player who chose
// that palette, from --shots: its exit code with the targets, and its report.
testing_support::BinaryRun measured(int palette) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("volley_palette_" + std::to_string(::getpid()) + "_" + std::to_string(palette));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    testing_support::runVolleyBinary("--headless", "set BlockPalette int " + std::to_string(palette) + "\nquit\n", "",
                                     dir / "data");
    testing_support::runVolleyBinary("--seed 5 --shots " + (dir / "shots").string(), "", "", dir / "data");
    const char* bin = std::getenv("VOLLEY_BIN");
    const auto tool = std::filesystem::path(bin ? bin : "volley").parent_path() / "volley_palette";
    testing_support::BinaryRun r{-1, {}};
    const std::string cmd = tool.string() + " " + (dir / "shots" / "08_home_settings.png").string() + " 15 4.5";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove_all(dir);
    return r;
}

// "worst: 17.2 between neighbours, contrast 4.88:1" -> 17.2
float worstDeltaE(const std::string& report) {
    const size_t at = report.find("worst: ");
    return at == std::string::npos ? -1 : std::stof(report.substr(at + 7));
}

TEST(PaletteCheck, TheSafePaletteKeepsItsBandsApartAndItsNumbersReadable) {
    const testing_support::BinaryRun safe = measured(1);
    std::cout << "safe palette\n" << safe.out;
    EXPECT_EQ(safe.code, 0) << "a band or a number below the targets";
    EXPECT_GE(worstDeltaE(safe.out), 15);
    // Today's colours, for the record: white numbers on light blocks, and bands a
    // dichromat confuses; they stay as they were for whoever has not chosen.
    const testing_support::BinaryRun classic = measured(0);
    std::cout << "classic palette\n" << classic.out;
    EXPECT_EQ(classic.code, 1);
    EXPECT_GE(worstDeltaE(classic.out), 0) << "measured";
    EXPECT_LT(worstDeltaE(classic.out), worstDeltaE(safe.out));
}

}  // namespace
