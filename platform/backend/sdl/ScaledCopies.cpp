#include "platform/backend/sdl/ScaledCopies.h"

#include <algorithm>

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
}  // namespace

ScaledCopies::~ScaledCopies() {
    for (Slot& s : slots_) release(s);
    while (!stock_.empty()) dropStock(stock_.size() - 1);
    for (SDL_Texture* t : scratch_)
        if (t) SDL_DestroyTexture(t);
}

void ScaledCopies::release(Slot& slot) {
    if (slot.copy) putInStock(slot.copy, sizeClass(slot.key.width), sizeClass(slot.key.height));
    slot = {};
}

void ScaledCopies::putInStock(SDL_Texture* texture, int width, int height) {
    if (stock_.size() < stock_.capacity()) {
        stock_.push_back({texture, width, height, frame_});
        return;
    }
    SDL_DestroyTexture(texture);
    pixels_ -= static_cast<int64_t>(width) * height;
}

void ScaledCopies::dropStock(size_t index) {
    Stocked& t = stock_[index];
    SDL_DestroyTexture(t.texture);
    pixels_ -= static_cast<int64_t>(t.width) * t.height;
    t = stock_.back();
    stock_.pop_back();
}

SDL_Texture* ScaledCopies::texture(int width, int height) {
    size_t found = stock_.size();
    for (size_t i = 0; i < stock_.size(); ++i) {
        if (stock_[i].width != width || stock_[i].height != height) continue;
        if (found == stock_.size()) found = i;
        // The class is in use: the rest of its stock stays.
        stock_[i].since = frame_;
    }
    if (found < stock_.size()) {
        SDL_Texture* t = stock_[found].texture;
        stock_[found] = stock_.back();
        stock_.pop_back();
        return t;
    }
    SDL_Texture* t = create(width, height);
    if (!t) return nullptr;
    // The class ran dry: it grows by as many textures again as it has copies (at
    // least 128 K pixels' worth, at most 256 K), so a new peak of copies at once
    // soon stops costing textures.
    int inClass = 0;
    for (const Slot& s : slots_)
        inClass += s.copy && sizeClass(s.key.width) == width && sizeClass(s.key.height) == height;
    const int64_t size = static_cast<int64_t>(width) * height;
    const int64_t spare = std::min<int64_t>(std::max<int64_t>(inClass, kSparePixels / 2 / size), kSparePixels / size);
    // Spares take only free room in the budget, never another class's stock.
    for (int64_t i = 0; i < spare && stock_.size() < stock_.capacity() && pixels_ + size <= kBudgetPixels; ++i) {
        SDL_Texture* extra = create(width, height);
        if (!extra) break;
        stock_.push_back({extra, width, height, frame_});
    }
    return t;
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
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A part's own copy is stretched as the texture it came from would be.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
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
        } else if (s.key.tinted != kRaw && s.lastUsed + 1 < frame_ &&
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

SDL_Texture* ScaledCopies::find(SDL_Texture* source, const Key& key, bool shared) {
    if (key.width <= 0 || key.height <= 0) return nullptr;
    Slot* s = slotFor(key);
    if (!s) return scratch(source, key, shared);
    if (s->lastUsed + 1 == frame_)
        ++s->frames;
    else if (s->lastUsed != frame_)
        s->frames = 1;
    s->lastUsed = frame_;
    // A small image has its copy once it kept its size for longer than a pulse lasts;
    // until then the scratch costs one stretch a draw. A large one cannot wait, nor a
    // mirrored one: SDL mirrors through temporary surfaces.
    const bool wait = key.flip == 0 && static_cast<int64_t>(key.width) * key.height <= kSmallPixels;
    if (!s->copy && s->frames >= (wait ? kSmallSteadyFrames : 2)) s->copy = make(source, key, shared);
    return s->copy ? s->copy : scratch(source, key, shared);
}

SDL_Texture* ScaledCopies::make(SDL_Texture* source, const Key& key, bool shared) {
    const int w = sizeClass(key.width), h = sizeClass(key.height);
    SDL_Texture* copy = texture(w, h);
    if (!copy) return nullptr;
    if (!stretchFrom(copy, source, key, shared)) {
        putInStock(copy, w, h);
        return nullptr;
    }
    return copy;
}

SDL_Texture* ScaledCopies::scratch(SDL_Texture* source, const Key& key, bool shared) {
    if (key.width > kScratchSize || key.height > kScratchSize) return nullptr;
    SDL_Texture*& target = scratch_[static_cast<size_t>(key.tinted & 3)];
    if (!target) {
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScratchSize,
                                   kScratchSize);
        if (!target) return nullptr;
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    }
    return stretchFrom(target, source, key, shared) ? target : nullptr;
}

bool ScaledCopies::stretchFrom(SDL_Texture* target, SDL_Texture* source, const Key& key, bool shared) {
    if (!shared) return stretch(target, source, key);
    // The part as it is, in a copy of its own that is only ever read for stretches.
    const Key whole{key.texture, key.source, key.source.w, key.source.h, 0, kRaw};
    Slot* s = slotFor(whole);
    if (!s) return stretch(target, source, key);
    s->lastUsed = frame_;
    if (!s->copy) s->copy = make(source, whole, false);
    if (!s->copy) return stretch(target, source, key);
    Key fromCopy = key;
    fromCopy.source = {0, 0, key.source.w, key.source.h};
    return stretch(target, s->copy, fromCopy);
}

bool ScaledCopies::stretch(SDL_Texture* target, SDL_Texture* source, const Key& key) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (SDL_SetRenderTarget(renderer_, target) != 0) return false;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    // The pixels themselves, untinted and unblended (every pixel of the rect is
    // written): the result is tinted when drawn.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, key.width, key.height};
    SDL_RenderCopyEx(renderer_, source, &key.source, &at, 0, nullptr, static_cast<SDL_RendererFlip>(key.flip));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    return true;
}

void ScaledCopies::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    // A part's own copy stays while its texture lives: making it again would remap
    // the texture, and its size is the part's.
    for (Slot& s : slots_)
        if (s.copy && s.key.tinted != kRaw && s.lastUsed + kIdleFrames < frame_) release(s);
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
