#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/sdl/ScaledCopies.h"
#include "platform/base/Log.h"

namespace engine {

namespace {

bool g_leaveWindowToExit = false;

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

std::string firstOpenable(const std::vector<std::string>& paths) {
    for (auto& p : paths)
        if (SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb")) {
            SDL_RWclose(rw);
            return p;
        }
    return {};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, const FontFiles& fonts)
    : renderer_(renderer), target_(target) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        name_ = info.name ? info.name : "";
    }
    if (software_) scaled_ = std::make_unique<ScaledCopies>(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    textures_.reserve(256);
    colorScratch_.reserve(4096);
    keyScratch_.reserve(256);
    cstrScratch_.reserve(256);

    // SDL_ttf counts its inits; ours is undone by the TTF_Quit in the destructor.
    ttfReady_ = TTF_Init() == 0;
    boldPath_ = firstOpenable(fonts.bold);
    regularPath_ = firstOpenable(fonts.regular);
    fallbackPath_ = firstOpenable(fonts.fallback);
    if (regularPath_.empty()) regularPath_ = boldPath_;
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (!ttfReady_) Log::error(std::string("SdlRenderer: SDL_ttf failed to start: ") + TTF_GetError());
    if (boldPath_.empty()) {
        std::string tried;
        for (auto& p : fonts.bold) tried += " " + p;
        for (auto& p : fonts.regular) tried += " " + p;
        Log::error("SdlRenderer: no font found (tried" + tried + "); text will not be drawn");
        fontErrorLogged_ = true;
    }
}

SdlRenderer::~SdlRenderer() {
    scaled_.reset();
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfReady_) TTF_Quit();
    // At exit the GPU's side (textures, the context, the window, already hidden) is the
    // process's to free: tearing it down takes longer than the player should wait.
    if (ownedWindow_ && g_leaveWindowToExit) return;
    for (auto& t : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (ownedWindow_) {
        SDL_DestroyWindow(ownedWindow_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlRenderer::leaveWindowToExit() { g_leaveWindowToExit = true; }

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, bool vsync, std::string& error,
                                                    bool ownWindow, const FontFiles& fonts) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = nullptr;
    // SDL's OpenGL ES 2 renderer where it runs, unless SDL_RENDER_DRIVER names one:
    // the browser's and the phones' renderer, it compiles its shaders as they are first
    // needed and holds less than the desktop GL one (3.4 MB less on Mesa's llvmpipe).
    // Naming a driver turns SDL's batching off, so it is asked for again.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!chosen || !*chosen) {
        for (int i = 0; !r && i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::strcmp(info.name, "opengles2") != 0) continue;
            const char* batching = SDL_GetHint(SDL_HINT_RENDER_BATCHING);
            if (!batching) SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            r = SDL_CreateRenderer(window, i, flags);
            if (!batching) SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
        }
    }
    if (!r) r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    auto out = std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, fonts));
    if (ownWindow) out->ownedWindow_ = window;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height, std::string& error,
                                                    const FontFiles& fonts) {
    if (width <= 0 || height <= 0) {
        error = "offscreen size must be positive";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface, fonts));
}

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height) {
    std::string error;
    auto r = SdlRenderer::offscreen(width, height, error);
    if (!r) Log::error("makeOffscreenRenderer: " + error);
    return r;
}

int SdlRenderer::width() const {
    if (target_) return target_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::height() const {
    if (target_) return target_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

// --------------------------------------------------------------------- textures

SdlRenderer::Tex* SdlRenderer::find(TextureId id) {
    if (id == 0 || id > textures_.size()) return nullptr;
    Tex& t = textures_[id - 1];
    if (!t.texture) return nullptr;
    if (t.fill) fillNow(t);
    return &t;
}

bool SdlRenderer::fillNow(Tex& t) {
    if (t.ready && !t.ready()) return false;
    const std::function<bool()> fill = std::move(t.fill);
    t.fill = nullptr;
    t.ready = nullptr;
    --pendingFills_;
    if (SDL_GL_BindTexture(t.texture, nullptr, nullptr) != 0) {
        Log::error(std::string("SdlRenderer: cannot bind a texture: ") + SDL_GetError());
        return true;
    }
    // A failed fill leaves it blank; the fill says why.
    if (!fill()) Log::error("SdlRenderer: a texture's pixels did not come; it stays blank");
    SDL_GL_UnbindTexture(t.texture);
    return true;
}

bool SdlRenderer::fillOnePending() {
    // Asked after every frame of the page: nothing to look through once all are in.
    if (pendingFills_ == 0) return false;
    for (Tex& t : textures_)
        if (t.texture && t.fill && fillNow(t)) return true;
    return false;
}

TextureId SdlRenderer::adopt(SDL_Texture* texture, int width, int height) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_.push_back({texture, width, height});
    return static_cast<TextureId>(textures_.size());
}

SDL_Texture* SdlRenderer::newTexture(int width, int height, bool rgbaBytes) {
    // The software renderer's stretches read a texture's pixels, which SDL shows only
    // for a streaming texture (the same surface as a static one there). RGBA bytes are
    // GL's RGBA, drawn without the swizzle ARGB takes.
    return SDL_CreateTexture(renderer_, rgbaBytes ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                             software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
}

TextureId SdlRenderer::createTexture(int width, int height, const uint32_t* argb, int strideBytes) {
    if (width <= 0 || height <= 0 || !argb) return 0;
    SDL_Texture* tex = newTexture(width, height);
    if (!tex) {
        Log::error(std::string("SdlRenderer: cannot create a texture: ") + SDL_GetError());
        return 0;
    }
    // Premultiplied -> straight alpha, so plain blending leaves no dark fringes. A band
    // of rows at a time: a whole atlas page is not copied once more to be uploaded.
    // The band is the upload's own: pages come at start and with the art sets, and a
    // kept one (grown to twice its size) held 2 MB for the rest of the run.
    constexpr int kBandPixels = 256 * 1024;
    const int bandRows = std::clamp(kBandPixels / width, 1, height);
    std::unique_ptr<uint32_t[]> band(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(bandRows)]);
    const auto* base = reinterpret_cast<const uint8_t*>(argb);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(strideBytes));
        uint32_t* out = band.get() + static_cast<size_t>(y % bandRows) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0) {
                out[x] = 0;
            } else if (a == 255) {
                out[x] = p;
            } else {
                uint32_t r = std::min(255u, (((p >> 16) & 0xff) * 255 + a / 2) / a);
                uint32_t g = std::min(255u, (((p >> 8) & 0xff) * 255 + a / 2) / a);
                uint32_t b = std::min(255u, ((p & 0xff) * 255 + a / 2) / a);
                out[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        if (y % bandRows == bandRows - 1 || y == height - 1) {
            const int top = y - y % bandRows;
            const SDL_Rect rows{0, top, width, y + 1 - top};
            SDL_UpdateTexture(tex, &rows, band.get(), width * 4);
        }
    }
    return adopt(tex, width, height);
}

TextureId SdlRenderer::createGlTexture(int width, int height, std::function<bool()> fill,
                                       std::function<bool()> ready) {
    if (software_ || width <= 0 || height <= 0 || !fill) return 0;
    SDL_Texture* tex = newTexture(width, height, true);
    if (!tex) {
        Log::error(std::string("SdlRenderer: cannot create a texture: ") + SDL_GetError());
        return 0;
    }
    const TextureId id = adopt(tex, width, height);
    textures_[id - 1].fill = std::move(fill);
    textures_[id - 1].ready = std::move(ready);
    ++pendingFills_;
    return id;
}

void SdlRenderer::destroyTexture(TextureId texture) {
    if (texture == 0 || texture > textures_.size()) return;
    Tex& t = textures_[texture - 1];
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.fill) --pendingFills_;
    t = {};
    if (scaled_) scaled_->forget(texture);
}

size_t SdlRenderer::scaledCopyCount() const { return scaled_ ? scaled_->copyCount() : 0; }

int SdlRenderer::liveTextureCount() const {
    int n = 0;
    for (auto& t : textures_) n += t.texture != nullptr;
    return n;
}

// ---------------------------------------------------------------------- drawing

namespace {

// SDL's software renderer copies a scaled image that crosses the edge of the output
// through a temporary surface as large as the whole destination: a background
// drawn at three screens' size cost 65 MB of fresh memory a frame. Copy only the
// part that shows, rounded out to whole source pixels; that part is stretched by
// under a source pixel to end exactly at the edge. False when nothing shows.
bool clipScaledCopy(SDL_Rect& src, SDL_FRect& dst, int flip, int outputW, int outputH) {
    if (outputW <= 0 || outputH <= 0) return true;
    const float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
    const float x1 = std::min(dst.x + dst.w, static_cast<float>(outputW));
    const float y1 = std::min(dst.y + dst.h, static_cast<float>(outputH));
    if (x1 <= x0 || y1 <= y0) return false;
    if (x0 == dst.x && y0 == dst.y && x1 == dst.x + dst.w && y1 == dst.y + dst.h) return true;
    if (src.w <= 0 || src.h <= 0) return false;
    // An unscaled copy is clipped by SDL itself, exactly.
    if (src.w == static_cast<int>(std::lround(dst.w)) && src.h == static_cast<int>(std::lround(dst.h))) return true;
    // One axis: the visible span [a0, a1) of a destination [d, d + len) mapped onto
    // `start`/`size` source pixels, mirrored when flipped.
    auto axis = [](float d, float len, float a0, float a1, bool mirrored, int& start, int& size) {
        const float k = static_cast<float>(size) / len;
        float s0 = (a0 - d) * k, s1 = (a1 - d) * k;
        if (mirrored) {
            const float t = static_cast<float>(size) - s1;
            s1 = static_cast<float>(size) - s0;
            s0 = t;
        }
        const int i0 = std::max(0, static_cast<int>(std::floor(s0)));
        const int i1 = std::min(size, static_cast<int>(std::ceil(s1)));
        start += i0;
        size = std::max(1, i1 - i0);
    };
    axis(dst.x, dst.w, x0, x1, (flip & SDL_FLIP_HORIZONTAL) != 0, src.x, src.w);
    axis(dst.y, dst.h, y0, y1, (flip & SDL_FLIP_VERTICAL) != 0, src.y, src.h);
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace


std::string SdlRenderer::describe() const {
    std::string text = name_.empty() ? "unknown" : name_;
    if (name_.rfind("opengl", 0) == 0) {
        // The renderer's context is current: ask the driver what it is.
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* driver = getString(kGlRenderer))
                text += std::string(" (") + reinterpret_cast<const char*>(driver) + ")";
    }
    return text;
}

void SdlRenderer::begin(Color clear) {
    setViewport(nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawQuad(const Quad& q) {
    if (q.color.a <= 0) return;
    Tex* tex = nullptr;
    if (q.texture != 0) {
        tex = find(q.texture);
        if (!tex) return;
    }
    const Vec2* c = q.corners;
    SDL_Color col = toSdl(q.color);
    bool axisAligned = near(c[0].y, c[1].y) && near(c[1].x, c[2].x) && near(c[2].y, c[3].y) && near(c[3].x, c[0].x);
    if (axisAligned) {
        SDL_FRect dst{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::fabs(c[1].x - c[0].x),
                      std::fabs(c[3].y - c[0].y)};
        if (dst.w <= 0 || dst.h <= 0) return;
        // The software renderer truncates a rectangle's corner and size apart, so two
        // pieces that meet at a fractional edge (the slices of a scaled panel) leave a
        // pixel gap between them. Edges rounded to whole pixels meet exactly.
        if (software_) {
            const float x0 = std::round(dst.x), y0 = std::round(dst.y);
            dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
            if (dst.w <= 0 || dst.h <= 0) return;
        }
        if (!tex) {
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        SDL_Rect src{static_cast<int>(std::lround(q.source.x)), static_cast<int>(std::lround(q.source.y)),
                     static_cast<int>(std::lround(q.source.w)), static_cast<int>(std::lround(q.source.h))};
        int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y < c[0].y ? SDL_FLIP_VERTICAL : 0);
        if (software_ && !clipScaledCopy(src, dst, flip, outputW_, outputH_)) return;
        if (scaled_) {
            const int tinted = (col.r != 255 || col.g != 255 || col.b != 255 ? 1 : 0) | (col.a != 255 ? 2 : 0);
            const ScaledCopies::Key key{q.texture, src, static_cast<int>(std::lround(dst.w)),
                                        static_cast<int>(std::lround(dst.h)), flip, tinted};
            const bool stretched = flip != 0 || key.width != src.w || key.height != src.h;
            // SDL remaps a surface, allocating, each time its kind of tint, blending or
            // scaling changes: an image copied as it is keeps one kind, the others and
            // every stretch are drawn from copies of their own.
            if (!stretched && tex->homeTint < 0) tex->homeTint = tinted;
            const bool viaCopy = stretched || tinted != tex->homeTint;
            if (SDL_Texture* copy = viaCopy ? scaled_->find(tex->texture, key) : nullptr) {
                SDL_SetTextureColorMod(copy, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(copy, col.a);
                const SDL_Rect part{0, 0, key.width, key.height};
                const SDL_FRect at{dst.x, dst.y, static_cast<float>(key.width), static_cast<float>(key.height)};
                SDL_RenderCopyF(renderer_, copy, &part, &at);
                return;
            }
        }
        // A copy carries its own tint; only the texture drawn itself takes this one.
        SDL_SetTextureColorMod(tex->texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex->texture, col.a);
        if (flip == 0)
            SDL_RenderCopyF(renderer_, tex->texture, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, tex->texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Turned or skewed: two triangles.
    float xy[8], uv[8];
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        u0 = q.source.x / static_cast<float>(tex->width);
        v0 = q.source.y / static_cast<float>(tex->height);
        u1 = (q.source.x + q.source.w) / static_cast<float>(tex->width);
        v1 = (q.source.y + q.source.h) / static_cast<float>(tex->height);
    }
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    if (software_) {
        // SDL's software triangles crash once one spans about 1300 pixels: draw a
        // large turned quad as a grid of cells no wider than kCell.
        constexpr float kCell = 512;
        constexpr int kMaxCells = 16;
        float w = std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        float h = std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        int n = std::clamp(static_cast<int>(std::ceil(std::max(w, h) / kCell)), 1, kMaxCells);
        if (n > 1) {
            float gxy[(kMaxCells + 1) * (kMaxCells + 1) * 2], guv[(kMaxCells + 1) * (kMaxCells + 1) * 2];
            SDL_Color gcol[(kMaxCells + 1) * (kMaxCells + 1)];
            int gidx[kMaxCells * kMaxCells * 6];
            int v = 0, k = 0;
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i, ++v) {
                    float s = static_cast<float>(i) / static_cast<float>(n), t = static_cast<float>(j) / static_cast<float>(n);
                    // Bilinear across the corners: top left, top right, bottom right, bottom left.
                    Vec2 top = c[0] + (c[1] - c[0]) * s, bottom = c[3] + (c[2] - c[3]) * s;
                    Vec2 at = top + (bottom - top) * t;
                    gxy[v * 2] = at.x;
                    gxy[v * 2 + 1] = at.y;
                    guv[v * 2] = u0 + (u1 - u0) * s;
                    guv[v * 2 + 1] = v0 + (v1 - v0) * t;
                    gcol[v] = col;
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    int a = j * (n + 1) + i;
                    const int cell[6] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
                    for (int e : cell) gidx[k++] = e;
                }
            SDL_RenderGeometryRaw(renderer_, tex ? tex->texture : nullptr, gxy, sizeof(float) * 2, gcol,
                                  sizeof(SDL_Color), guv, sizeof(float) * 2, v, gidx, k, sizeof(int));
            return;
        }
    }
    SDL_Color cols[4] = {col, col, col, col};
    for (int i = 0; i < 4; ++i) {
        xy[i * 2] = c[i].x;
        xy[i * 2 + 1] = c[i].y;
        uv[i * 2] = us[i];
        uv[i * 2 + 1] = vs[i];
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometryRaw(renderer_, tex ? tex->texture : nullptr, xy, sizeof(float) * 2, cols, sizeof(SDL_Color), uv,
                          sizeof(float) * 2, 4, indices, 6, sizeof(int));
}

void SdlRenderer::drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) {
    count -= count % 3;
    if (count <= 0) return;
    const Tex* tex = nullptr;
    if (texture != 0) {
        tex = find(texture);
        if (!tex) return;
        SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->texture, 255);
    }
    colorScratch_.resize(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        SDL_Color c = toSdl(vertices[i].color);
        std::memcpy(&colorScratch_[static_cast<size_t>(i) * 4], &c, 4);
    }
    // Positions and uvs are read in place from the engine's vertices.
    const float* xy = &vertices[0].position.x;
    const float* uv = &vertices[0].uv.x;
    SDL_RenderGeometryRaw(renderer_, tex ? tex->texture : nullptr, xy, sizeof(ScreenVertex),
                          reinterpret_cast<const SDL_Color*>(colorScratch_.data()), 4, uv, sizeof(ScreenVertex), count,
                          nullptr, 0, 0);
}

void SdlRenderer::setClip(const Rect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};  // an empty clip shows nothing
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::setViewport(const Rect* viewport) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!viewport) {
        SDL_RenderSetViewport(renderer_, nullptr);
        if (SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_) != 0) outputW_ = outputH_ = 0;
        return;
    }
    const SDL_Rect r{static_cast<int>(std::lround(viewport->x)), static_cast<int>(std::lround(viewport->y)),
                     static_cast<int>(std::lround(viewport->w)), static_cast<int>(std::lround(viewport->h))};
    SDL_RenderSetViewport(renderer_, &r);
    outputW_ = r.w;
    outputH_ = r.h;
}

void SdlRenderer::end() {
    // Presenting and reading back cover the whole output.
    setViewport(nullptr);
    if (scaled_) scaled_->endFrame();
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::capture(Picture& out) {
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        Log::error(std::string("SdlRenderer: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------- text

_TTF_Font* SdlRenderer::font(int pixelSize, bool bold, bool fallback) {
    if (!ttfReady_) return nullptr;
    const std::string& path = fallback ? fallbackPath_ : (bold ? boldPath_ : regularPath_);
    if (path.empty()) return nullptr;
    const int key = (bold ? 2 : 0) + (fallback ? 1 : 0);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
        if (!f && !fontErrorLogged_) {
            Log::error("SdlRenderer: cannot open font " + path + ": " + TTF_GetError());
            fontErrorLogged_ = true;
        }
        // A failure is remembered too: no retry every frame.
        it = fonts_.emplace(key, SizedFont{f, pixelSize}).first;
    }
    SizedFont& sized = it->second;
    if (sized.font && sized.size != pixelSize) {
        if (TTF_SetFontSize(sized.font, pixelSize) != 0) return nullptr;
        sized.size = pixelSize;
    }
    return sized.font;
}

_TTF_Font* SdlRenderer::fontFor(std::string_view utf8, int pixelSize, bool bold) {
    TTF_Font* main = font(pixelSize, bold);
    if (!main || fallbackPath_.empty() || fallbackPath_ == (bold ? boldPath_ : regularPath_)) return main;
    // Decode UTF-8 just enough to ask the face about each character.
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) break;
        Uint32 cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(extra) + 1;
        if (cp > 0x20 && !TTF_GlyphIsProvided32(main, cp)) {
            TTF_Font* fb = font(pixelSize, bold, true);
            if (fb && TTF_GlyphIsProvided32(fb, cp)) return fb;
        }
    }
    return main;
}

void SdlRenderer::buildKey(std::string_view utf8, int pixelSize, bool bold) {
    keyScratch_.assign(utf8);
    keyScratch_ += '\x1f';
    char buf[16];
    int n = SDL_snprintf(buf, sizeof buf, "%d%c", pixelSize, bold ? 'b' : 'r');
    keyScratch_.append(buf, static_cast<size_t>(std::max(0, n)));
}

void SdlRenderer::setTextCacheCapacity(size_t entries) {
    textCapacity_ = std::max<size_t>(entries, 1);
    while (textCache_.size() > textCapacity_) {
        auto it = textCache_.find(lru_.back());
        destroyTexture(it->second.image.texture);
        textCache_.erase(it);
        lru_.pop_back();
    }
}

TextImage SdlRenderer::text(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return {};
    pixelSize = std::min(pixelSize, 1024);
    buildKey(utf8, pixelSize, bold);
    auto it = textCache_.find(keyScratch_);
    if (it != textCache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.image;
    }
    TextImage image;
    TTF_Font* f = fontFor(utf8, pixelSize, bold);
    if (f) {
        cstrScratch_.assign(utf8);
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, cstrScratch_.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            // SDL_ttf's blended text is ARGB already, as SDL would make its texture.
            SDL_Texture* tex = nullptr;
            if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
                tex = newTexture(s->w, s->h);
                if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0) {
                    SDL_DestroyTexture(tex);
                    tex = nullptr;
                }
            } else {
                tex = SDL_CreateTextureFromSurface(renderer_, s);
            }
            if (tex) {
                image.texture = adopt(tex, s->w, s->h);
                image.width = s->w;
                image.height = s->h;
                image.ascent = TTF_FontAscent(f);
            }
            SDL_FreeSurface(s);
        }
        ++textRenders_;
    }
    // Remembered even when empty, so a failing string is not retried every frame.
    lru_.push_front(keyScratch_);
    textCache_.emplace(keyScratch_, TextEntry{image, lru_.begin()});
    if (textCache_.size() > textCapacity_) setTextCacheCapacity(textCapacity_);
    return image;
}

Vec2 SdlRenderer::measureText(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return {0, 0};
    TTF_Font* f = fontFor(utf8, std::min(pixelSize, 1024), bold);
    if (!f) return {0, 0};
    cstrScratch_.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, cstrScratch_.c_str(), &w, &h) != 0) return {0, 0};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
