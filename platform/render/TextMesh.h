#pragma once
// A world-space label: one line of text rendered by the renderer's text cache and
// drawn at the object's position, rotation and scale. `characterSize` is the font
// size in world units (the em height); the text is rasterised at the pixel size the
// camera shows it at unless `fontSize` fixes one. The renderer caches the image by
// content and size, so an unchanged label is never rasterised again; the label asks
// the cache each frame rather than keeping a texture id the cache may have evicted.
#include <string>
#include <string_view>

#include "platform/render/RenderSystem.h"

namespace engine {

class TextMesh : public WorldDrawable {
public:
    enum class Alignment { Left, Center, Right };

    TextMesh() { text_.reserve(16); }

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    void setNumber(long value);  // without a temporary string
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float worldUnits) { characterSize_ = worldUnits; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int pixels) { fontSize_ = pixels; }  // 0: follow the camera
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }

    // Pixel size the text is rasterised at for a view (what the cache is keyed on).
    int pixelSizeFor(const WorldView& view) const;
    // Size in world units as last drawn (zero before the first draw).
    Vec2 lastWorldSize() const { return lastWorldSize_; }

    void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) override;

private:
    std::string text_;
    float characterSize_ = 0.5f;
    int fontSize_ = 0;
    Color color_ = Color::white();
    Alignment alignment_ = Alignment::Center;
    bool bold_ = true;

    Vec2 lastWorldSize_{};
};

}  // namespace engine
