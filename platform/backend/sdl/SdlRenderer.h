#pragma once
// The Renderer on SDL_Renderer: for a window (hardware when there is one, else
// software) or offscreen (the software renderer on a plain surface: no window, no
// display, no video init). Cairo's premultiplied pixels are un-premultiplied on
// upload so SDL's ordinary alpha blending gives clean edges on every renderer.
// Text comes from SDL_ttf, cached by (text, size, bold) with a least-recently-used
// cap. Texture ids are never reused, so a stale id draws nothing rather than
// something else.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class ScaledCopies;

struct FontFiles {
    // Tried in order; the first that opens is used.
    std::vector<std::string> bold{"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    std::vector<std::string> regular{"/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    // For strings with a character the main face lacks (stars, arrows, most scripts).
    std::vector<std::string> fallback{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
};

class SdlRenderer : public Renderer {
public:
    // Null, with the reason in `error`, when SDL cannot make the renderer. With
    // `ownWindow` the renderer destroys the window after itself and then releases
    // the video subsystem the caller started for it (SDL_QuitSubSystem).
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, bool vsync, std::string& error,
                                                  bool ownWindow = false, const FontFiles& fonts = {});
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height, std::string& error,
                                                  const FontFiles& fonts = {});
    // The process is ending: a window renderer destroyed from now on leaves its
    // textures, its GL context and its window (hidden by then) for the exit to free.
    static void leaveWindowToExit();
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int width() const override;
    int height() const override;

    TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) override;
    // A texture of straight-alpha RGBA that `fill` writes through GL while it is bound
    // (pictures the page's browser decoded). 0 on the software renderer, which has no GL.
    // Filled at its first draw or by fillOnePending(), whichever comes first, so that
    // start-up does not upload every picture in one go; not before `ready` (when given)
    // says its picture is there: until then it draws as nothing.
    TextureId createGlTexture(int width, int height, std::function<bool()> fill, std::function<bool()> ready = {});
    // Fills one texture whose pixels are there to go up; false when none is.
    bool fillOnePending();
    void destroyTexture(TextureId texture) override;

    void begin(Color clear) override;
    void drawQuad(const Quad& quad) override;
    void drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) override;
    void setClip(const Rect* clip) override;
    void setViewport(const Rect* viewport) override;
    void end() override;

    TextImage text(std::string_view utf8, int pixelSize, bool bold = true) override;
    Vec2 measureText(std::string_view utf8, int pixelSize, bool bold = true) override;

    bool capture(Picture& out) override;

    // --- diagnostics ---
    bool isSoftware() const { return software_; }
    // The renderer SDL chose ("software", "opengl", ...) and, for OpenGL, the driver's own
    // name: Mesa's llvmpipe is a CPU rasteriser behind an "accelerated" renderer.
    std::string describe() const;
    bool hasFonts() const { return !boldPath_.empty() || !regularPath_.empty(); }
    const std::string& boldFontPath() const { return boldPath_; }
    size_t cachedTextCount() const { return textCache_.size(); }
    int textRenders() const { return textRenders_; }  // cache misses so far
    void setTextCacheCapacity(size_t entries);
    int liveTextureCount() const;
    // Stretched images kept for the software renderer (0 on other renderers).
    size_t scaledCopyCount() const;

private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        // Software: the kind of tint (ScaledCopies::Key::tinted) it is copied with
        // unscaled, set by its first such copy (-1 before); the other kinds go
        // through kept copies, so SDL never remaps the texture between them.
        int homeTint = -1;
        std::function<bool()> fill;  // pixels still to come (createGlTexture)
        std::function<bool()> ready;
    };
    struct TextEntry {
        TextImage image;
        std::list<std::string>::iterator lru;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, const FontFiles& fonts);
    Tex* find(TextureId id);  // filled, if its pixels were still to come
    bool fillNow(Tex& t);  // false while its picture is not there
    // ARGB words; with `rgbaBytes` R, G, B, A bytes (GL's RGBA, as a browser decodes pictures).
    SDL_Texture* newTexture(int width, int height, bool rgbaBytes = false);
    TextureId adopt(SDL_Texture* texture, int width, int height);
    _TTF_Font* font(int pixelSize, bool bold, bool fallback = false);
    // The main face, or the fallback when the main one lacks a character of the text.
    _TTF_Font* fontFor(std::string_view utf8, int pixelSize, bool bold);
    void buildKey(std::string_view utf8, int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;  // offscreen only; owned
    std::unique_ptr<ScaledCopies> scaled_;  // software only
    SDL_Window* ownedWindow_ = nullptr;
    bool software_ = false;
    std::string name_;
    int outputW_ = 0, outputH_ = 0;  // the viewport's size: taken at begin(), set with it
    bool ttfReady_ = false;
    std::vector<Tex> textures_;  // id - 1
    int pendingFills_ = 0;  // textures whose pixels are still to come
    std::vector<uint8_t> colorScratch_;

    std::string boldPath_;
    std::string regularPath_;
    std::string fallbackPath_;
    bool fontErrorLogged_ = false;
    // One open face for each of bold * 2 + fallback, set to the size last asked of it:
    // a face opened again for every size held its tables once more (about 100 KB each,
    // and the game asks for some twenty sizes).
    struct SizedFont {
        _TTF_Font* font = nullptr;
        int size = 0;
    };
    std::unordered_map<int, SizedFont> fonts_;
    std::unordered_map<std::string, TextEntry> textCache_;
    std::list<std::string> lru_;  // most recent first
    size_t textCapacity_ = 512;
    std::string keyScratch_;
    std::string cstrScratch_;
    int textRenders_ = 0;
};

// A software renderer on an offscreen surface, for pictures (`--shots`, tests).
// Null (and logged) when it cannot be made.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height);

}  // namespace engine
