#pragma once
// Facades over the running engine's application, screen and input state, in the
// shape game code expects: Application::quit(), Screen::width(), Input::backKeyDown().
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Pointer.h"

namespace engine {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone };

// Everything the facades read; the engine owns one, backends and tests write it.
struct AppState {
    bool quitRequested = false;
    // When the quit was first asked for (`requestQuit`): how long the end takes is
    // counted from here.
    std::chrono::steady_clock::time_point quitRequestedAt{};
    bool focused = true;
    RuntimePlatform platform = RuntimePlatform::Linux;
    std::string systemLanguage = "English";
    std::string streamingAssetsPath;
    std::string persistentDataPath;
    // The folder whose settings.txt the game reads: the player's data folder, and in the
    // page the page's own settings, copied from beside it (assets/web/settings.js).
    std::string settingsPath;
    std::vector<std::string> openedUrls;           // every address asked for, in order
    // The backend's; none when headless. False when the address cannot be opened.
    std::function<bool(const std::string&)> urlOpener;
    // Addresses the opener took but that did not open after all, counted from its thread.
    std::shared_ptr<std::atomic<int>> urlRefusals = std::make_shared<std::atomic<int>>(0);
    // screen: the game lays out in its frame, screenWidth x screenHeight pixels,
    // placed in the display (the window's drawable or a picture) at frameOrigin
    // (display pixels, bottom left). setDisplaySize keeps them together.
    int screenWidth = 1080;
    int screenHeight = 1920;
    Rect safeArea{0, 0, 1080, 1920};  // frame pixels
    int displayWidth = 1080;
    int displayHeight = 1920;
    Vec2 frameOrigin{};
    // The widest the frame may be, width over height; 0 lets it fill any display.
    float frameAspect = 9.0f / 16.0f;
    // The tallest, width over height (the tallest phones the play camera fits); 0 lets
    // it take any height.
    float frameTallest = 9.0f / 19.5f;
    // What the display's notches and rounded corners cover (display pixels); the frame
    // keeps clear of it.
    struct Insets {
        int left = 0, right = 0, top = 0, bottom = 0;
    } displayInsets;
    bool fullScreen = false;
    int sleepTimeout = -2;  // the phone's own setting until a scene changes it
    // input
    bool multiTouchEnabled = true;
    bool backKeyHeld = false;
    bool backKeyDownThisFrame = false;
    // The back key's presses (true) and releases as they came between two frames; the
    // frame takes them with takeBackKey.
    std::vector<bool> backKeyEvents;
    // Keys and controller buttons that work the screens, as they came between two frames;
    // the UI's focus (FocusNav) and the play controls take them.
    enum class NavKey : uint8_t { Up, Down, Left, Right, Press, Recall, Rocket, FastForward, Pause };
    std::vector<NavKey> navEvents;
    // The aim held: -1 (left) to 1 (right), from keys or a stick's tilt; fine while Shift
    // or a trigger is held.
    float aimAxis = 0;
    bool aimFine = false;
    // The page's wishes, for settings the player has not chosen yet: the browser's
    // reduced motion, and a text size it was set to well above its default.
    bool prefersReducedMotion = false;
    bool prefersLargeText = false;
    // Whether leaving is asked about first: not in the browser, whose back gesture
    // already means leaving.
    bool asksBeforeQuit = true;
    // Files of the game still on their way: the page's art that the splash and the
    // title do not draw comes while they play.
    bool filesComing = false;
};

// Asks the loop to end after this frame; the first request's time is kept.
void requestQuit(AppState& app);

// The display changed size: the frame is the display inside its insets, narrowed to
// frameAspect or shortened to frameTallest when it is wider or taller, centred. The
// safe area becomes the whole frame.
void setDisplaySize(AppState& app, int width, int height);
// A point of the picture (the whole display in pixels, origin top left; a pixel spans
// one unit, so its centre is at .5) in frame pixels (origin bottom left); false
// beside the frame (its edges are in it). Real and scripted input both map through here.
bool pictureToFrame(const AppState& app, Vec2 picture, Vec2& frame);
// A pointer event at a point of the picture, through that mapping and the queue's
// bounds rule; false when it was dropped.
bool pointerAtPicture(const AppState& app, PointerQueue& pointer, PointerEvent::Kind kind, Vec2 picture);
// A frame rect in picture pixels, as dumps speak them.
Rect screenToPicture(const AppState& app, Rect screen);
// The queued back key changes up to and including the first press: that press is this
// frame's, held through it, and what came after it waits for the next frame, so a press
// let go before the frame, or two in one, each get their own. The engine calls it as
// the frame's input begins, so every subsystem's onInput sees the same press.
void takeBackKey(AppState& app);

class Application {
public:
    static void quit();
    static bool quitRequested();
    static bool asksBeforeQuit();
    static RuntimePlatform platform();
    static const char* platformName();
    static const std::string& systemLanguage();  // English name of the language, as "Korean"
    static const std::string& streamingAssetsPath();
    static const std::string& persistentDataPath();
    static const std::string& settingsPath();
    // False when it cannot be opened (no opener, or the opener refused it).
    static bool openURL(std::string_view address);
    // True once for each address the opener took that did not open after all.
    static bool takeUrlRefusal();
    static bool isFocused();
    // "en_US.UTF-8" -> "English"; unknown codes give "Unknown".
    static std::string languageFromLocale(std::string_view locale);
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static int width();
    static int height();
    static Rect safeArea();  // pixels, origin at the bottom left
    static int sleepTimeout();
    static void setSleepTimeout(int value);
};

class Input {
public:
    static bool backKeyDown();  // went down this frame
    // Takes this frame's press: whatever reads the key after this sees none, so one
    // press gets one answer.
    static void useBackKey();
    static bool backKey();      // held
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool enabled);
};

}  // namespace engine
