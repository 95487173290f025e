#pragma once
// A label: text laid out in its rect with an alignment, wrapped at spaces or left to
// run over, with optional rich text (see RichText.h), optionally shrunk to fit
// (best fit). Each line piece is a text image
// from the renderer, tinted. The layout is kept until the text, a style setting, the
// rect size or the canvas scale changes, so an unchanged label costs no allocation.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    // Line height is this times the largest font size on the line, times lineSpacing.
    static constexpr float kLineHeight = 1.2f;

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    float fontSize() const { return fontSize_; }  // UI units
    void setFontSize(float size);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    bool bold() const { return bold_; }
    void setBold(bool on);
    // On: lines break at spaces to fit the rect width. Off: only at '\n'.
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);
    bool richText() const { return richText_; }
    void setRichText(bool on);
    // Best fit: when the text at fontSize does not fit its rect (one line or
    // wrapped, as set), the size shrinks, down to minSize, until it does. A text
    // that does not fit even then stays at minSize.
    bool bestFit() const { return bestFit_; }
    float bestFitMinSize() const { return bestFitMin_; }
    void setBestFit(bool on, float minSize = 10);
    // The size the last layout used: fontSize, or smaller under best fit.
    float shownFontSize() const { return shownSize_; }
    // Every text's size times this (the larger-text setting; 1 today). Above 1 a text
    // that does not fit its rect at the larger size shrinks back, at most to its own
    // size (or its best fit's), so it stays in its box.
    static float scale();
    static void setScale(float scale);

    // --- layout, in this rect's space (UI units, origin bottom left) ---
    // Lays out for a rect of `size` at `scaleFactor` screen pixels per unit, if stale.
    void layout(Renderer& renderer, float scaleFactor, Vec2 size);
    // The same, and the renderer makes each piece's image, as a draw would: a label
    // readied this way before it shows allocates nothing when it first does.
    void prepare(Renderer& renderer, float scaleFactor, Vec2 size);
    Vec2 layoutSize() const { return layoutSize_; }  // width of the widest line, total height
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int layoutCount() const { return layoutCount_; }  // how many times layout actually ran
    // The end of the text: where a caret goes (bottom of the line and its height).
    void endOfText(Vec2& bottom, float& height) const;

protected:
    void onDraw(const UiDrawContext& ctx, Color color) override;

private:
    struct Piece {
        int run;
        size_t start;
        size_t len;
    };
    struct Segment {
        int run;
        size_t start;
        size_t len;
        float x;
        float width;
        int line;
    };
    struct Line {
        float top;       // y of the line's top edge
        float baseline;  // y of the baseline
        float height;
        float width;
        float size;      // largest font size on it
    };

    void markDirty() { dirty_ = true; }
    void layoutAt(Renderer& renderer, float size, Vec2 rect);
    bool fits(Vec2 rect) const;
    int pixelSize(float size) const;
    float measure(Renderer& r, const Piece& p) const;
    void finishLine(Renderer& r, std::vector<Piece>& pieces, float lineSize);
    std::string_view view(int run, size_t start, size_t len) const {
        return std::string_view(runs_[static_cast<size_t>(run)].text).substr(start, len);
    }

    std::string text_;
    float fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = true;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    bool richText_ = true;
    bool bestFit_ = false;
    float bestFitMin_ = 10;
    float shownSize_ = 40;

    // layout cache
    bool dirty_ = true;
    float layoutScale_ = 0;
    float layoutTextScale_ = 1;
    Vec2 layoutRect_{-1, -1};
    std::vector<TextRun> runs_;
    std::vector<Segment> segments_;
    std::vector<Line> lines_;
    std::vector<Piece> scratchLine_, scratchWord_, scratchSpaces_;
    Vec2 layoutSize_{};
    int layoutCount_ = 0;
};

}  // namespace engine
