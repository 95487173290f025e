/*
 * Splits text with size and color tags into runs that each have one style. parseRichText() first
 * collects well-formed tags with readTag() and pairs them on a stack, then goes over the text
 * again, sending the stretches between paired tags to append() with the style on top of a second
 * stack. Malformed and unpaired tags stay in the output as plain text.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cstdint>

namespace engine {

namespace {

enum class TagKind { OpenSize, OpenColor, CloseSize, CloseColor };

struct Tag {
    size_t pos;
    size_t len;
    TagKind kind;
    float size = 0;
    Color color;
    // An index rather than a pointer, since the vector of tags may move its elements as it grows.
    int partner = -1;  // index of the matching tag; -1 = shown as text
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(std::string_view v, Color& out) {
    // Either '#' with six digits, leaving alpha at 255, or '#' with eight.
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    uint32_t bytes[4] = {0, 0, 0, 255};
    // i steps over digit pairs: 0 reads characters 1 and 2 into bytes[0], and 6 reads 7 and 8 into
    // the alpha. "#FF8000" gives 1, about 0.5, 0 and 1.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int hi = hexDigit(v[i + 1]), lo = hexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = static_cast<uint32_t>(hi * 16 + lo);
    }
    out = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
    return true;
}

bool parseSize(std::string_view v, float& out) {
    if (v.empty()) return false;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    // The number must use up the whole value and be above zero, so "20" passes while "20px" and
    // "0" do not.
    return ec == std::errc() && p == end && out > 0;
}

// A tag starting at text[pos] == '<', or false.
bool readTag(std::string_view text, size_t pos, Tag& tag) {
    size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return false;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    tag.pos = pos;
    tag.len = close - pos + 1;
    if (body == "/size") {
        tag.kind = TagKind::CloseSize;
        return true;
    }
    if (body == "/color") {
        tag.kind = TagKind::CloseColor;
        return true;
    }
    if (body.starts_with("size=")) {
        tag.kind = TagKind::OpenSize;
        return parseSize(body.substr(5), tag.size);
    }
    if (body.starts_with("color=")) {
        tag.kind = TagKind::OpenColor;
        return parseHexColor(body.substr(6), tag.color);
    }
    return false;
}

struct Style {
    float size;
    Color color;
    bool colored;
};

void append(std::vector<TextRun>& out, std::string_view piece, const Style& s) {
    if (piece.empty()) return;
    if (!out.empty()) {
        TextRun& last = out.back();
        // Neighbours of equal style are joined, so "a<size=20></size>b" yields the single run
        // "ab".
        if (last.size == s.size && last.color == s.color && last.colored == s.colored) {
            last.text.append(piece);
            return;
        }
    }
    out.push_back({std::string(piece), s.size, s.color, s.colored});
}

}  // namespace

void parseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out) {
    out.clear();
    // Pass 1: find the tags and pair each close with the open on top of the stack.
    std::vector<Tag> tags;
    std::vector<int> open;
    for (size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
        Tag tag;
        // A rejected '<' is skipped by one character only, so in "<b <size=20>" the second '<' is
        // still found as a tag.
        if (!readTag(text, pos, tag)) continue;
        int index = static_cast<int>(tags.size());
        tags.push_back(tag);
        bool closing = tag.kind == TagKind::CloseSize || tag.kind == TagKind::CloseColor;
        if (!closing) {
            open.push_back(index);
        } else if (!open.empty()) {
            Tag& top = tags[static_cast<size_t>(open.back())];
            // A close that does not match the top stays unpaired and leaves the stack alone. In
            // "<size=20><color=#FF0000>x</size></color>" only the color tags pair, giving
            // "<size=20>" in the base style and "x</size>" in red.
            bool match = (tag.kind == TagKind::CloseSize && top.kind == TagKind::OpenSize) ||
                         (tag.kind == TagKind::CloseColor && top.kind == TagKind::OpenColor);
            if (match) {
                top.partner = index;
                tags.back().partner = open.back();
                open.pop_back();
            }
        }
        // Moves to the tag's '>', so the search resumes just after it.
        pos += tag.len - 1;
    }
    if (tags.empty()) {
        append(out, text, {baseSize, baseColor, false});
        return;
    }
    // Pass 2: paired tags change the style; everything else is text.
    std::vector<Style> styles{{baseSize, baseColor, false}};
    size_t at = 0;
    for (const Tag& tag : tags) {
        // at does not move here, so an unpaired tag is copied along with the text around it.
        if (tag.partner < 0) continue;
        append(out, text.substr(at, tag.pos - at), styles.back());
        at = tag.pos + tag.len;
        // Starts from the enclosing style, so a size inside a color keeps that color.
        Style s = styles.back();
        switch (tag.kind) {
            case TagKind::OpenSize:
                s.size = tag.size;
                styles.push_back(s);
                break;
            case TagKind::OpenColor:
                s.color = tag.color;
                s.colored = true;
                styles.push_back(s);
                break;
            case TagKind::CloseSize:
            // Pairs made with a stack nest properly, so this removes the style its own open tag
            // pushed and the base style stays.
            case TagKind::CloseColor: styles.pop_back(); break;
        }
    }
    // The text after the last paired tag, or all of it when no tag was paired.
    append(out, text.substr(at), styles.back());
}

std::vector<TextRun> parseRichText(std::string_view text, float baseSize, Color baseColor) {
    std::vector<TextRun> out;
    parseRichText(text, baseSize, baseColor, out);
    return out;
}

}  // namespace engine
