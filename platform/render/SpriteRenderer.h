#pragma once
// Draws a sprite at its object's world position, rotation and scale, around the
// sprite's pivot, tinted by a colour (alpha included). Without a sprite nothing is
// drawn.
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer : public WorldDrawable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpriteRef sprite) : sprite_(std::move(sprite)) {}

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool on) { flipY_ = on; }

    // The sprite's world rectangle, scale included, rotation ignored (x, y = bottom left).
    Rect worldBounds() const;

    void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) override;

private:
    SpriteRef sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
