#pragma once
// SDL's software renderer stretches an image (linear filtering, blended or tinted)
// through a fresh temporary surface as large as the destination every time it is
// drawn: thousands of allocations and most of a frame's time. A plain stretch into a
// texture needs no temporary, so that is how every stretch is made here: an image
// asked for at a size it was already drawn at (this frame or the last) is stretched
// once into a texture of its own; one whose size changes every frame (a pulse) is
// stretched into a shared scratch texture just before it is drawn. Either is then
// copied unscaled, tinted as asked. Copies unused for a while are freed; their pixels
// are held to a budget.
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
        // Whether the copy is drawn tinted (1) and translucent (2). SDL remaps a surface
        // (and allocates) whenever that changes, so each kind of use has its own copy.
        int tinted = 0;
        bool operator==(const Key& o) const;
    };

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // A texture whose top-left `key.width` x `key.height` pixels are `source` stretched
    // for `key`; null when this draw should go through SDL.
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
    static constexpr int kScratchSize = 512;

    SDL_Texture* make(SDL_Texture* source, const Key& key);
    SDL_Texture* scratch(SDL_Texture* source, const Key& key);
    // Stretches `source` for `key` into the top left of `target`.
    bool stretch(SDL_Texture* target, SDL_Texture* source, const Key& key);
    void release(Slot& slot);

    SDL_Renderer* renderer_;
    std::array<Slot, kSlots> slots_{};
    std::array<SDL_Texture*, 4> scratch_{};  // by Key::tinted, made when first needed
    uint64_t frame_ = 1;
    int64_t pixels_ = 0;
};

}  // namespace engine
