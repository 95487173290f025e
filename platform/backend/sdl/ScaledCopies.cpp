#include "platform/backend/sdl/ScaledCopies.h"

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
    for (SDL_Texture* t : scratch_)
        if (t) SDL_DestroyTexture(t);
}

void ScaledCopies::release(Slot& slot) {
    if (slot.copy) {
        SDL_DestroyTexture(slot.copy);
        pixels_ -= static_cast<int64_t>(slot.key.width) * slot.key.height;
    }
    slot = {};
}

SDL_Texture* ScaledCopies::find(SDL_Texture* source, const Key& key) {
    if (key.width <= 0 || key.height <= 0) return nullptr;
    const size_t home = hashOf(key);
    Slot* spare = nullptr;
    for (size_t i = 0; i < kProbes; ++i) {
        Slot& s = slots_[(home + i) & (kSlots - 1)];
        if (s.used && s.key == key) {
            const bool seen = s.lastUsed + 1 >= frame_;
            s.lastUsed = frame_;
            if (!s.copy && seen) s.copy = make(source, key);
            return s.copy ? s.copy : scratch(source, key);
        }
        // A free slot, else one idle since before the last frame.
        if (!spare && (!s.used || s.lastUsed + 1 < frame_)) spare = &s;
    }
    if (spare) {
        release(*spare);
        spare->key = key;
        spare->used = true;
        spare->lastUsed = frame_;
    }
    return scratch(source, key);
}

SDL_Texture* ScaledCopies::make(SDL_Texture* source, const Key& key) {
    const int64_t size = static_cast<int64_t>(key.width) * key.height;
    if (pixels_ + size > kBudgetPixels) return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!copy) return nullptr;
    if (!stretch(copy, source, key)) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    pixels_ += size;
    return copy;
}

SDL_Texture* ScaledCopies::scratch(SDL_Texture* source, const Key& key) {
    if (key.width > kScratchSize || key.height > kScratchSize) return nullptr;
    SDL_Texture*& target = scratch_[static_cast<size_t>(key.tinted & 3)];
    if (!target) {
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScratchSize,
                                   kScratchSize);
        if (!target) return nullptr;
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    }
    return stretch(target, source, key) ? target : nullptr;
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
    for (Slot& s : slots_)
        if (s.copy && s.lastUsed + kIdleFrames < frame_) release(s);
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
