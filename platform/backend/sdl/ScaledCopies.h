#pragma once
// SDL's software renderer stretches an image (linear filtering, blended or tinted)
// through a fresh temporary surface as large as the destination every time it is
// drawn: thousands of allocations and most of a frame's time. An image asked for at a
// size it was already drawn at (this frame or the last) is stretched once into a
// texture of that size, which is then copied unscaled, tinted as asked. Sizes that
// change every frame (a pulse) still go through SDL. Copies unused for a while are
// freed; their pixels are held to a budget.
#include <SDL.h>

#include <array>
#include <cstdint>

namespace engine {

class ScaledCopies {
public:
    struct Key {
        uint32_t texture = 0;
        SDL_Rect source{};
        int width = 0;
        int height = 0;
        int flip = 0;
        bool operator==(const Key& o) const;
    };

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // The copy of `source` for `key`, or null when this draw should go through SDL.
    SDL_Texture* find(SDL_Texture* source, const Key& key);
    // Once a frame: copies not drawn for a while are freed.
    void endFrame();
    // `texture` is gone: so are its copies.
    void forget(uint32_t texture);

    size_t copyCount() const;
    int64_t pixels() const { return pixels_; }

private:
    struct Slot {
        Key key;
        SDL_Texture* copy = nullptr;
        uint64_t lastUsed = 0;
        bool used = false;
    };
    static constexpr size_t kSlots = 4096;  // a power of two
    static constexpr size_t kProbes = 8;
    static constexpr int64_t kBudgetPixels = 12 << 20;  // 48 MB of copies at most
    static constexpr uint64_t kIdleFrames = 120;

    SDL_Texture* make(SDL_Texture* source, const Key& key);
    void release(Slot& slot);

    SDL_Renderer* renderer_;
    std::array<Slot, kSlots> slots_{};
    uint64_t frame_ = 1;
    int64_t pixels_ = 0;
};

}  // namespace engine
