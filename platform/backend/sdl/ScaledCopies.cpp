#include "platform/backend/sdl/ScaledCopies.h"

#include <algorithm>
#include <cstring>

namespace engine {

bool ScaledCopies::Key::operator==(const Key& o) const {
    return texture == o.texture && source.x == o.source.x && source.y == o.source.y && source.w == o.source.w &&
           source.h == o.source.h && width == o.width && height == o.height && flip == o.flip && tinted == o.tinted;
}

namespace {
size_t hashOf(const ScaledCopies::Key& k) {
    uint64_t h = 1469598103934665603ull;
    for (int v : {static_cast<int>(k.texture), k.source.x, k.source.y, k.source.w, k.source.h, k.width, k.height,
                  k.flip, k.tinted}) {
        h ^= static_cast<uint32_t>(v);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

// A locked streaming texture's own pixels as a surface for SDL's stretch, made on the
// stack as SDL makes its own for converting pixels: nothing is copied or allocated.
class LockedPixels {
public:
    LockedPixels(SDL_Texture* texture, SDL_PixelFormat* format) : texture_(texture) {
        Uint32 kind = 0;
        int w = 0, h = 0, pitch = 0;
        void* pixels = nullptr;
        if (!format || SDL_QueryTexture(texture, &kind, nullptr, &w, &h) != 0 || kind != format->format ||
            SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
            return;
        locked_ = true;
        surface_.flags = SDL_PREALLOC | SDL_DONTFREE;
        surface_.format = format;
        surface_.w = w;
        surface_.h = h;
        surface_.pitch = pitch;
        surface_.pixels = pixels;
        surface_.clip_rect = {0, 0, w, h};
        surface_.refcount = 1;
    }
    ~LockedPixels() {
        if (locked_) SDL_UnlockTexture(texture_);
    }
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    bool locked() const { return locked_; }
    SDL_Surface* surface() { return &surface_; }
    uint32_t* row(int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_.pixels) + static_cast<ptrdiff_t>(y) * surface_.pitch);
    }
    bool holds(const SDL_Rect& r) const {
        return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= surface_.w && r.y + r.h <= surface_.h;
    }

private:
    SDL_Texture* texture_;
    SDL_Surface surface_{};
    bool locked_ = false;
};
}  // namespace

ScaledCopies::ScaledCopies(SDL_Renderer* renderer)
    : renderer_(renderer), format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)) {
    stock_.reserve(kSlots);  // the stock never holds more: it never grows mid-frame
}

ScaledCopies::~ScaledCopies() {
    for (Slot& s : slots_) release(s);
    while (!stock_.empty()) dropStock(stock_.size() - 1);
    for (SDL_Texture* t : scratch_)
        if (t) SDL_DestroyTexture(t);
    if (format_) SDL_FreeFormat(format_);
}

void ScaledCopies::release(Slot& slot) {
    if (slot.copy) putInStock({slot.copy, sizeClass(slot.key.width), sizeClass(slot.key.height), slot.key.tinted, true});
    slot = {};
}

void ScaledCopies::putInStock(Stocked texture) {
    if (stock_.size() < kSlots) {
        texture.since = frame_;
        stock_.push_back(texture);
        return;
    }
    SDL_DestroyTexture(texture.texture);
    pixels_ -= static_cast<int64_t>(texture.width) * texture.height;
}

void ScaledCopies::dropStock(size_t index) {
    Stocked& t = stock_[index];
    SDL_DestroyTexture(t.texture);
    pixels_ -= static_cast<int64_t>(t.width) * t.height;
    t = stock_.back();
    stock_.pop_back();
}

ScaledCopies::Stocked ScaledCopies::texture(int width, int height, int tinted) {
    // Best one drawn with this kind of tint, then one never drawn, then any: SDL remaps
    // (and allocates for) a texture drawn with another kind than the last.
    auto rank = [tinted](const Stocked& t) { return !t.mapped ? 1 : t.tinted == tinted ? 0 : 2; };
    size_t found = stock_.size();
    for (size_t i = 0; i < stock_.size(); ++i) {
        if (stock_[i].width != width || stock_[i].height != height) continue;
        if (found == stock_.size() || rank(stock_[i]) < rank(stock_[found])) found = i;
        // The class is in use: the rest of its stock stays.
        stock_[i].since = frame_;
    }
    if (found < stock_.size()) {
        const Stocked t = stock_[found];
        stock_[found] = stock_.back();
        stock_.pop_back();
        return t;
    }
    SDL_Texture* t = create(width, height);
    if (!t) return {};
    // The class ran dry: it grows by as many textures again as it has copies (at
    // least 128 K pixels' worth, at most 256 K), so a new peak of copies at once
    // soon stops costing textures. They are made for this kind of tint.
    int inClass = 0;
    for (const Slot& s : slots_)
        inClass += s.copy && sizeClass(s.key.width) == width && sizeClass(s.key.height) == height;
    const int64_t size = static_cast<int64_t>(width) * height;
    const int64_t spare = std::min<int64_t>(std::max<int64_t>(inClass, kSparePixels / 2 / size), kSparePixels / size);
    // Spares take only free room in the budget, never another class's stock.
    for (int64_t i = 0; i < spare && stock_.size() < kSlots && pixels_ + size <= kBudgetPixels; ++i) {
        SDL_Texture* extra = create(width, height);
        if (!extra) break;
        stock_.push_back({extra, width, height, tinted, false, frame_});
        unmapped_ = true;
    }
    return {t, width, height, tinted, false};
}

void ScaledCopies::mapSpares() {
    if (!unmapped_) return;
    unmapped_ = false;
    const SDL_Rect pixel{0, 0, 1, 1};
    for (Stocked& t : stock_) {
        if (t.mapped) continue;
        {
            LockedPixels clear(t.texture, format_);  // unlocked before the texture is drawn
            if (clear.locked()) clear.row(0)[0] = 0;
        }
        SDL_SetTextureColorMod(t.texture, t.tinted & 1 ? 254 : 255, 255, 255);
        SDL_SetTextureAlphaMod(t.texture, t.tinted & 2 ? 254 : 255);
        SDL_RenderCopy(renderer_, t.texture, &pixel, &pixel);
        t.mapped = true;
    }
}

SDL_Texture* ScaledCopies::create(int width, int height) {
    const int64_t size = static_cast<int64_t>(width) * height;
    // Over the budget, the stock idle longest goes first.
    while (pixels_ + size > kBudgetPixels && !stock_.empty()) {
        size_t oldest = 0;
        for (size_t i = 1; i < stock_.size(); ++i)
            if (stock_[i].since < stock_[oldest].since) oldest = i;
        dropStock(oldest);
    }
    if (pixels_ + size > kBudgetPixels) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pixels_ += size;
    return t;
}

ScaledCopies::Slot* ScaledCopies::slotFor(const Key& key) {
    const size_t home = hashOf(key);
    Slot* spare = nullptr;
    for (size_t i = 0; i < kProbes; ++i) {
        Slot& s = slots_[(home + i) & (kSlots - 1)];
        if (s.used && s.key == key) return &s;
        // A free slot, else the one idle longest since before the last frame.
        if (!s.used) {
            if (!spare || spare->used) spare = &s;
        } else if (s.lastUsed + 1 < frame_ &&
                   (!spare || (spare->used && s.lastUsed < spare->lastUsed))) {
            spare = &s;
        }
    }
    if (spare) {
        release(*spare);
        spare->key = key;
        spare->used = true;
    }
    return spare;
}

SDL_Texture* ScaledCopies::find(SDL_Texture* source, const Key& key) {
    if (key.width <= 0 || key.height <= 0) return nullptr;
    Slot* s = slotFor(key);
    if (!s) return scratch(source, key);
    if (s->lastUsed + 1 == frame_)
        ++s->frames;
    else if (s->lastUsed != frame_)
        s->frames = 1;
    s->lastUsed = frame_;
    // A small image has its copy once it kept its size for longer than a pulse lasts;
    // until then the scratch costs one stretch a draw. A large one cannot wait.
    const bool wait = static_cast<int64_t>(key.width) * key.height <= kSmallPixels;
    if (!s->copy && s->frames >= (wait ? kSmallSteadyFrames : 2)) s->copy = make(source, key);
    return s->copy ? s->copy : scratch(source, key);
}

SDL_Texture* ScaledCopies::make(SDL_Texture* source, const Key& key) {
    const int w = sizeClass(key.width), h = sizeClass(key.height);
    const Stocked copy = texture(w, h, key.tinted);
    if (!copy.texture) return nullptr;
    if (!stretch(copy.texture, source, key)) {
        unmapped_ = unmapped_ || !copy.mapped;
        putInStock(copy);
        return nullptr;
    }
    return copy.texture;
}

SDL_Texture* ScaledCopies::scratch(SDL_Texture* source, const Key& key) {
    if (key.width > kScratchSize || key.height > kScratchSize) return nullptr;
    SDL_Texture*& target = scratch_[static_cast<size_t>(key.tinted & 3)];
    if (!target) {
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScratchSize,
                                   kScratchSize);
        if (!target) return nullptr;
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    }
    return stretch(target, source, key) ? target : nullptr;
}

bool ScaledCopies::stretch(SDL_Texture* target, SDL_Texture* source, const Key& key) {
    LockedPixels from(source, format_);
    LockedPixels to(target, format_);
    const SDL_Rect at{0, 0, key.width, key.height};
    if (!from.locked() || !to.locked() || !from.holds(key.source) || !to.holds(at)) return false;
    // The pixels themselves, as SDL's own copy (the same size) or linear stretch would
    // write them: the result is tinted when drawn.
    if (key.width == key.source.w && key.height == key.source.h) {
        for (int y = 0; y < key.height; ++y)
            std::memcpy(to.row(y), from.row(key.source.y + y) + key.source.x, static_cast<size_t>(key.width) * 4);
    } else if (SDL_SoftStretchLinear(from.surface(), &key.source, to.surface(), &at) != 0) {
        return false;
    }
    // Mirrored in place, as SDL mirrors a copy: pixels move, none change.
    if (key.flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < key.height; ++y) std::reverse(to.row(y), to.row(y) + key.width);
    if (key.flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < key.height / 2; ++y) std::swap_ranges(to.row(y), to.row(y) + key.width, to.row(key.height - 1 - y));
    return true;
}

void ScaledCopies::endFrame() {
    mapSpares();
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (Slot& s : slots_)
        if (s.copy && s.lastUsed + kIdleFrames < frame_) release(s);
    for (size_t i = stock_.size(); i-- > 0;)
        if (stock_[i].since + kStockIdleFrames < frame_) dropStock(i);
}

void ScaledCopies::forget(uint32_t texture) {
    for (Slot& s : slots_)
        if (s.used && s.key.texture == texture) release(s);
}

size_t ScaledCopies::copyCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.copy != nullptr;
    return n;
}

}  // namespace engine
