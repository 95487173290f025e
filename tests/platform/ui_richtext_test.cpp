// Rich text markup to styled runs, without drawing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

using namespace engine;

namespace {

// The case with a size=40 tag depends on this value: it must equal the base size for the runs to
// merge.
constexpr float kBase = 40;
constexpr Color kInk{0.2f, 0.3f, 0.4f, 1};

// The false flag marks text that takes its colour from the base ink and not from a tag; inColor
// sets it to true.
TextRun plain(std::string t, float size = kBase) { return {std::move(t), size, kInk, false}; }
TextRun inColor(std::string t, Color c, float size = kBase) { return {std::move(t), size, c, true}; }

// Used only in failure messages. It gives the colour flag but not the channel values.
std::string describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (auto& r : runs)
        s += "[" + r.text + " size " + std::to_string(r.size) + (r.colored ? " coloured" : "") + "]";
    return s;
}

}  // namespace

// Each case lists the complete runs expected, in order. A valid pair vanishes from the text and
// styles what it encloses, while a tag that is malformed, unknown or unpaired stays in the text
// character for character.
TEST(RichText, ParsesTagsIntoRunsAndShowsBadTagsAsTyped) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Closing a tag restores the style around it: in the nested case b is green at 50, c is back
    // to ink but still 50, and d returns to 40. Six hex digits give alpha 1; eight add it, so 80
    // becomes 128 / 255.
    const Case cases[] = {
        {"Best 1234", {plain("Best 1234")}},
        {"", {}},
        {"x<size=60>BIG</size>y", {plain("x"), plain("BIG", 60), plain("y")}},
        {"<size=12.5>s</size>", {plain("s", 12.5f)}},
        {"<color=#ff0000>red</color> rest", {inColor("red", red), plain(" rest")}},
        {"<color=#0000FF80>half</color>", {inColor("half", {0, 0, 1, 128 / 255.0f})}},
        {"<size=50>a<color=#00ff00>b</color>c</size>d",
         {plain("a", 50), inColor("b", green, 50), plain("c", 50), plain("d")}},
        {"<color=#ff0000><size=20>in</size>side</color>", {inColor("in", red, 20), inColor("side", red)}},
        // Same style on both sides of a tag: one run.
        {"a<size=40>b</size>c", {plain("abc")}},
        {"<size=30></size>", {}},
        // Shown as typed:
        {"<size=50>never closed", {plain("<size=50>never closed")}},
        {"stray </color> close", {plain("stray </color> close")}},
        {"<b>bold</b> <i>x</i>", {plain("<b>bold</b> <i>x</i>")}},
        {"<size=big>x</size>", {plain("<size=big>x</size>")}},
        {"<size=-3>x</size>", {plain("<size=-3>x</size>")}},
        {"<color=#12345>x</color>", {plain("<color=#12345>x</color>")}},
        {"<color=#1234>x</color>", {plain("<color=#1234>x</color>")}},
        {"<color=#gg0000>x</color>", {plain("<color=#gg0000>x</color>")}},
        {"<color=red>x</color>", {plain("<color=red>x</color>")}},
        {"3 < 4 > 2", {plain("3 < 4 > 2")}},
        {"a <size=20", {plain("a <size=20")}},
        // Closed out of order: the inner pair holds, the outer open is text.
        {"<size=5><color=#ff0000>x</size></color>", {plain("<size=5>"), inColor("x</size>", red)}},
        {"<<size=20>x</size>>", {plain("<"), plain("x", 20), plain(">")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<TextRun> got = parseRichText(c.text, kBase, kInk);
        EXPECT_EQ(got, c.runs) << describe(got);
    }
}

TEST(RichText, ReusesTheOutputVector) {
    // Starts with two stale runs, so a parser that appended would leave four. The result must hold
    // just the new ones: n at 10, then ew back at the base size.
    std::vector<TextRun> out{plain("old"), plain("older")};
    parseRichText("<size=10>n</size>ew", kBase, kInk, out);
    EXPECT_EQ(out, (std::vector<TextRun>{plain("n", 10), plain("ew")}));
}
