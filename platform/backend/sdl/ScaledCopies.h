#pragma once
// SDL's software renderer stretches an image (linear filtering, blended or tinted)
// through a fresh temporary surface as large as the destination every time it is
// drawn: thousands of allocations and most of a frame's time. Here every stretch is
// made straight from the source's pixels into a texture's (SDL's own linear stretch,
// on surfaces over the locked textures): an image asked for at a size it was already
// drawn at (this frame or the last) is stretched once into a texture of its own (a
// small one once it kept its size for several frames); one whose size changes every
// frame (a pulse) is stretched into a shared scratch texture just before it is drawn.
// Either is then copied unscaled, tinted as asked. Reading pixels this way leaves
// SDL's blit maps alone: SDL rebuilds a surface's map, allocating, whenever the surface
// is blitted to another destination or with other flags, so a source read by stretches
// and drawn to the screen would be remapped on every turn between the two. Copies
// unused for a while give their texture back to a stock that later copies of the same
// size class reuse; stock unused for longer is freed, and all pixels are held to a
// budget. Sources, copies and the scratch are streaming textures (lockable).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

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

    explicit ScaledCopies(SDL_Renderer* renderer);
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // A texture whose top-left `key.width` x `key.height` pixels are `source` (a
    // streaming ARGB texture) stretched for `key`; null when this draw should go
    // through SDL.
    SDL_Texture* find(SDL_Texture* source, const Key& key);
    // Once a frame, before it is shown: copies not drawn for a while go to the stock,
    // old stock is freed.
    void endFrame();
    // `texture` is gone: so are its copies.
    void forget(uint32_t texture);

    size_t copyCount() const;
    int64_t pixels() const { return pixels_; }  // of copies and stock

private:
    struct Slot {
        Key key;
        SDL_Texture* copy = nullptr;
        uint64_t lastUsed = 0;
        int frames = 0;  // drawn in this many frames in a row
        bool used = false;
    };
    // A texture in stock, by its size class and the kind of tint it is drawn with.
    // SDL registers a texture's blit map with the screen, allocating, the first time
    // it is drawn: until `mapped`, it has never been.
    struct Stocked {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int tinted = 0;
        bool mapped = false;
        uint64_t since = 0;
    };
    static constexpr size_t kSlots = 4096;  // a power of two
    static constexpr size_t kProbes = 8;
    static constexpr int64_t kBudgetPixels = 12 << 20;  // 48 MB of copies at most
    static constexpr uint64_t kIdleFrames = 120;
    static constexpr uint64_t kStockIdleFrames = 1800;  // half a minute
    static constexpr int kScratchSize = 512;
    // At most this many pixels, a copy is kept once drawn at one size for this many
    // frames in a row: longer than a pulse (a hit's 0.1 s), which passes through a size
    // a frame.
    static constexpr int64_t kSmallPixels = 256 * 256;
    static constexpr int kSmallSteadyFrames = 8;
    static constexpr int kSizeClass = 32;  // textures are made in steps of this many pixels
    static constexpr int64_t kSparePixels = 256 * 1024;  // made ahead for a class that ran dry

    static int sizeClass(int pixels) { return (pixels + kSizeClass - 1) / kSizeClass * kSizeClass; }
    // The key's slot, or a free or idle one given to it; null when all are busy.
    Slot* slotFor(const Key& key);
    SDL_Texture* make(SDL_Texture* source, const Key& key);
    // A texture of this size class from the stock, else a new one within the budget
    // (null texture: none).
    Stocked texture(int width, int height, int tinted);
    SDL_Texture* create(int width, int height);  // within the budget
    void putInStock(Stocked texture);  // or frees it when the stock is full
    // Draws each texture in stock not yet drawn once, a transparent pixel that changes
    // nothing on screen, with the kind of tint it was made for: its first real draw
    // then allocates nothing.
    void mapSpares();
    void dropStock(size_t index);
    SDL_Texture* scratch(SDL_Texture* source, const Key& key);
    // Stretches `source` for `key` into the top left of `target`.
    bool stretch(SDL_Texture* target, SDL_Texture* source, const Key& key);
    void release(Slot& slot);

    SDL_Renderer* renderer_;
    SDL_PixelFormat* format_;  // of every texture stretched here
    std::array<Slot, kSlots> slots_{};
    std::array<SDL_Texture*, 4> scratch_{};  // by Key::tinted, made when first needed
    std::vector<Stocked> stock_;
    bool unmapped_ = false;  // some stock has never been drawn
    uint64_t frame_ = 1;
    int64_t pixels_ = 0;
};

}  // namespace engine
