/*
 * Turns a label's string into positioned lines and segments, and draws each segment as one tinted
 * image. Setters only mark the layout stale; layout() redoes it when next asked, trying font sizes
 * through layoutAt(), which splits the text into runs, words and lines and then places them.
 * finishLine() fills segments_ and lines_, which onDraw(), prepare() and endOfText() read
 * afterwards. Segments point into runs_ by index and byte offset, so the three must be rebuilt
 * together.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shared by all labels. Changing it marks none of them dirty; layout() notices that the value
// differs from its own layoutTextScale_.
float g_textScale = 1;
}  // namespace

namespace {
// Where the baseline sits in a line box of kLineHeight x size: the font's ascent.
constexpr float kAscent = 0.95f;

// Both helpers rely on TextAnchor listing three columns per row from the top: MiddleRight is 5, so
// column 5 % 3 = 2 and row 5 / 3 = 1.
bool horizontalIs(TextAnchor a, int column) { return static_cast<int>(a) % 3 == column; }
int rowOf(TextAnchor a) { return static_cast<int>(a) / 3; }
}  // namespace

// Setting the same text again keeps the layout, so callers may do it every frame.
void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    markDirty();
}

void Text::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    markDirty();
}

void Text::setAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    markDirty();
}

void Text::setBold(bool on) {
    if (on == bold_) return;
    bold_ = on;
    markDirty();
}

void Text::setWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    markDirty();
}

void Text::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    markDirty();
}

void Text::setRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    markDirty();
}

void Text::setBestFit(bool on, float minSize) {
    if (on == bestFit_ && minSize == bestFitMin_) return;
    bestFit_ = on;
    bestFitMin_ = minSize;
    markDirty();
}

// Font size in whole screen pixels, at least 1: size 40 at scale 0.5 gives 20.
int Text::pixelSize(float size) const {
    return std::max(1, static_cast<int>(std::lround(size * layoutScale_)));
}

// Measures at the rounded pixel size that is also drawn, then divides back to UI units, so layout
// and image agree.
float Text::measure(Renderer& r, const Piece& p) const {
    const TextRun& run = runs_[static_cast<size_t>(p.run)];
    return r.measureText(view(p.run, p.start, p.len), pixelSize(run.size), bold_).x / layoutScale_;
}

// Pieces that continue each other in one run become one segment (one text image).
void Text::finishLine(Renderer& r, std::vector<Piece>& pieces, float lineSize) {
    // The line's index is taken before it is pushed below. An empty `pieces` still adds a line,
    // which keeps blank lines their height.
    int line = static_cast<int>(lines_.size());
    float x = 0;
    for (size_t i = 0; i < pieces.size();) {
        Piece merged = pieces[i];
        size_t j = i + 1;
        while (j < pieces.size() && pieces[j].run == merged.run && pieces[j].start == merged.start + merged.len) {
            merged.len += pieces[j].len;
            ++j;
        }
        // The merged stretch is measured as a whole, not summed from its pieces, since it is drawn
        // as one image.
        float w = measure(r, merged);
        segments_.push_back({merged.run, merged.start, merged.len, x, w, line});
        x += w;
        i = j;
    }
    float height = lineSize * kLineHeight * lineSpacing_;
    // Top and baseline stay 0 here; layoutAt() sets them once the total height is known.
    lines_.push_back({0, 0, height, x, lineSize});
    pieces.clear();
}

// One line fits by its width (labels are often drawn taller than their rect);
// wrapped lines must also stack within its height.
bool Text::fits(Vec2 rect) const {
    constexpr float kSlack = 0.5f;  // rounding of measured pixels back to units
    return layoutSize_.x <= rect.x + kSlack && (lines_.size() <= 1 || layoutSize_.y <= rect.y + kSlack);
}

float Text::scale() { return g_textScale; }

void Text::setScale(float scale) { g_textScale = scale > 0 ? scale : 1; }

void Text::layout(Renderer& r, float scaleFactor, Vec2 size) {
    if (!dirty_ && scaleFactor == layoutScale_ && size == layoutRect_ && layoutTextScale_ == g_textScale) return;
    dirty_ = false;
    layoutScale_ = scaleFactor > 0 ? scaleFactor : 1;
    layoutRect_ = size;
    layoutTextScale_ = g_textScale;
    ++layoutCount_;

    const float largest = fontSize_ * g_textScale;
    layoutAt(r, largest, size);
    // Without best fit the floor is the label's own size: font size 40 at text scale 1.5 tries 60
    // and may shrink to 40, no further.
    const float smallest = bestFit_ ? std::min(bestFitMin_, fontSize_) : fontSize_;
    if (fits(size) || largest <= smallest) return;
    // The largest size that fits, to a sixteenth of the range (half a unit at
    // least): a few layouts, only when the text, its rect or the scale change.
    float lo = smallest, hi = largest;
    layoutAt(r, lo, size);
    if (fits(size)) {
        const float step = std::max(0.5f, (hi - lo) / 16);
        // lo is a size that fitted, hi one that did not. From 10 to 40 the step is 1.875, reached
        // after four halvings.
        while (hi - lo > step) {
            const float mid = (lo + hi) * 0.5f;
            layoutAt(r, mid, size);
            (fits(size) ? lo : hi) = mid;
        }
    }
    // The last size tried may have been too large, so the stored lines must be rebuilt for lo.
    if (shownSize_ != lo) layoutAt(r, lo, size);
}

void Text::layoutAt(Renderer& r, float fontSize, Vec2 size) {
    shownSize_ = fontSize;
    if (richText_) {
        parseRichText(text_, fontSize, color(), runs_);
    } else {
        // One run holds the whole text. Every field is set again because the run may be left over
        // from a rich text layout.
        runs_.resize(1);
        runs_[0].text = text_;
        runs_[0].size = fontSize;
        runs_[0].color = color();
        runs_[0].colored = false;
    }
    segments_.clear();
    lines_.clear();

    // Kept between layouts: a label that changes every frame reuses their room.
    std::vector<Piece>& line = scratchLine_;
    std::vector<Piece>& word = scratchWord_;
    std::vector<Piece>& spaces = scratchSpaces_;
    line.clear();
    word.clear();
    spaces.clear();
    float lineWidth = 0, lineSize = 0;
    bool lineHasWord = false;
    float currentSize = fontSize;
    // Adds one byte, growing the last piece when it follows on directly. Bytes of a multi-byte
    // UTF-8 character never equal a space or newline, so a character is not split between words.
    auto extend = [](std::vector<Piece>& list, int run, size_t at) {
        if (!list.empty() && list.back().run == run && list.back().start + list.back().len == at)
            ++list.back().len;
        else
            list.push_back({run, at, 1});
    };
    auto sizeOf = [&](const Piece& p) { return runs_[static_cast<size_t>(p.run)].size; };
    auto widthOf = [&](const std::vector<Piece>& list) {
        float w = 0;
        for (auto& p : list) w += measure(r, p);
        return w;
    };
    auto take = [&](std::vector<Piece>& from) {
        for (auto& p : from) {
            line.push_back(p);
            lineSize = std::max(lineSize, sizeOf(p));
        }
        from.clear();
    };
    auto endLine = [&] {
        // A line with nothing on it takes the size of the run being read.
        finishLine(r, line, lineSize > 0 ? lineSize : currentSize);
        lineWidth = 0;
        lineSize = 0;
        lineHasWord = false;
    };
    auto flushWord = [&] {
        if (word.empty()) return;
        float ww = widthOf(word);
        float sw = spaces.empty() ? 0 : widthOf(spaces);
        // In a rect 100 wide, a line of 70, spaces of 5 and a word of 30 make 105, so the word
        // moves down. The first word on a line is never moved, so one wider than the rect runs
        // over instead of breaking.
        if (wrap_ && lineHasWord && lineWidth + sw + ww > size.x + 0.01f) {
            spaces.clear();  // the break eats the spaces
            endLine();
            sw = 0;
        }
        take(spaces);
        take(word);
        lineWidth += sw + ww;
        lineHasWord = true;
    };

    // The end of a run does not flush the word: one that is partly coloured still wraps as a
    // whole.
    for (size_t ri = 0; ri < runs_.size(); ++ri) {
        const std::string& t = runs_[ri].text;
        int run = static_cast<int>(ri);
        currentSize = runs_[ri].size;
        for (size_t i = 0; i < t.size(); ++i) {
            char c = t[i];
            if (c == '\n') {
                flushWord();
                take(spaces);
                endLine();
            } else if (c == ' ') {
                flushWord();
                extend(spaces, run, i);
            } else {
                extend(word, run, i);
            }
        }
    }
    flushWord();
    // Trailing spaces count in the line's width, so a caret moves past them. The endLine() that
    // follows runs even for empty text, so at least one line results.
    take(spaces);
    endLine();

    // Place the lines: block aligned vertically, each line horizontally.
    float total = 0, widest = 0;
    for (auto& l : lines_) {
        total += l.height;
        widest = std::max(widest, l.width);
    }
    int row = rowOf(alignment_);
    // y points up. With height 100 and a total of 60, the first line's top is at 100, 80 or 60 for
    // upper, middle and lower.
    float top = row == 0 ? size.y : (row == 1 ? (size.y + total) * 0.5f : total);
    for (auto& l : lines_) {
        l.top = top;
        // Extra height from line spacing is split evenly above and below the text. Size 40 with
        // spacing 1.5 gives height 72, 24 of it extra, so the baseline is 12 + 38 = 50 below the
        // top.
        l.baseline = top - (l.height - l.size * kLineHeight) * 0.5f - l.size * kAscent;
        top -= l.height;
    }
    for (auto& s : segments_) {
        const Line& l = lines_[static_cast<size_t>(s.line)];
        // Negative when the line is too wide: centred text then runs over both sides equally,
        // right-aligned text over the left.
        float spare = size.x - l.width;
        float offset = horizontalIs(alignment_, 0) ? 0 : (horizontalIs(alignment_, 1) ? spare * 0.5f : spare);
        s.x += offset;
    }
    layoutSize_ = {widest, total};
}

void Text::endOfText(Vec2& bottom, float& height) const {
    // No layout has run yet, so only a height can be given.
    if (lines_.empty()) {
        bottom = {0, 0};
        height = fontSize_ * kLineHeight;
        return;
    }
    const Line& l = lines_.back();
    float x;
    // After a final newline the last line has no segment; the caret then goes where the alignment
    // would start text: 0, 100 or 200 in a rect 200 wide.
    if (!segments_.empty() && segments_.back().line == static_cast<int>(lines_.size()) - 1) {
        x = segments_.back().x + segments_.back().width;
    } else {
        float w = layoutRect_.x;
        x = horizontalIs(alignment_, 0) ? 0 : (horizontalIs(alignment_, 1) ? w * 0.5f : w);
    }
    bottom = {x, l.top - l.height};
    height = l.height;
}

void Text::prepare(Renderer& r, float scaleFactor, Vec2 size) {
    layout(r, scaleFactor, size);
    // The arguments must match those in onDraw(), or the images made here would not be the ones
    // drawn.
    for (const Segment& s : segments_)
        r.text(view(s.run, s.start, s.len), pixelSize(runs_[static_cast<size_t>(s.run)].size), bold_);
}

void Text::onDraw(const UiDrawContext& ctx, Color color) {
    layout(ctx.renderer, ctx.scaleFactor, ctx.size);
    float sf = layoutScale_;
    for (const Segment& s : segments_) {
        const TextRun& run = runs_[static_cast<size_t>(s.run)];
        TextImage img = ctx.renderer.text(view(s.run, s.start, s.len), pixelSize(run.size), bold_);
        if (!img.texture || img.width <= 0 || img.height <= 0) continue;
        const Line& l = lines_[static_cast<size_t>(s.line)];
        float w = static_cast<float>(img.width) / sf, h = static_cast<float>(img.height) / sf;
        float imageTop = l.baseline + static_cast<float>(img.ascent) / sf;
        // A tag's colour replaces the label's but keeps its fade: tag alpha 0.5 with label alpha
        // 0.4 draws at 0.2. Other runs use the colour passed in, so recolouring needs no new
        // layout.
        Color c = run.colored ? run.color.withAlpha(run.color.a * color.a) : color;
        ctx.quad(img.texture, {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)},
                 {s.x, imageTop - h, w, h}, c);
    }
}

}  // namespace engine
