/*
 * Answers the static facades from the current engine's AppState and holds the functions that keep
 * that state consistent. setDisplaySize works out the frame's size and origin, and the conversions
 * between picture and frame rely on both, so it has to run whenever the display or its insets
 * change. takeBackKey turns queued key changes into the flags that Input reads.
 */
#include "platform/core/Application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {
namespace {
// Looked up on each call, so the facades follow whichever engine is current.
AppState& s() { return Engine::current().app(); }
}  // namespace

void requestQuit(AppState& app) {
    // Tested before the flag is set: a second request must not restart the clock.
    if (!app.quitRequested) app.quitRequestedAt = std::chrono::steady_clock::now();
    app.quitRequested = true;
}

void Application::quit() { requestQuit(s()); }
bool Application::quitRequested() { return s().quitRequested; }
bool Application::asksBeforeQuit() { return s().asksBeforeQuit; }
RuntimePlatform Application::platform() { return s().platform; }

const char* Application::platformName() {
    switch (s().platform) {
        case RuntimePlatform::Linux: return "Linux";
        case RuntimePlatform::Windows: return "Windows";
        case RuntimePlatform::MacOS: return "MacOS";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhone: return "IPhone";
    }
    return "Linux";
}

const std::string& Application::systemLanguage() { return s().systemLanguage; }
const std::string& Application::streamingAssetsPath() { return s().streamingAssetsPath; }
const std::string& Application::persistentDataPath() { return s().persistentDataPath; }
const std::string& Application::settingsPath() { return s().settingsPath; }
bool Application::isFocused() { return s().focused; }

bool Application::openURL(std::string_view address) {
    AppState& st = s();
    // Recorded before the opener is tried, so an address stays in the list even when there is no
    // opener or it refuses.
    st.openedUrls.emplace_back(address);
    Log::info("Open URL: " + std::string(address));
    return st.urlOpener && st.urlOpener(st.openedUrls.back());
}

bool Application::takeUrlRefusal() {
    std::atomic<int>& refusals = *s().urlRefusals;
    int n = refusals.load();
    // The opener's thread may change the count meanwhile. A failed exchange reloads n and the loop
    // tries again, stopping at zero so the count is not taken below it. After a success n still
    // holds the old value: 1 becomes 0 in the counter, and n > 0 returns true.
    while (n > 0 && !refusals.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}

std::string Application::languageFromLocale(std::string_view locale) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kLanguages{{
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
        {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
        {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"no", "Norwegian"}, {"nb", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sk", "Slovak"},  {"sl", "Slovenian"},
        {"es", "Spanish"},   {"sv", "Swedish"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kMore{{
        {"th", "Thai"}, {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    }};
    // Cuts "en_US.UTF-8" to "en" and "C.UTF-8" to "C"; without a separator the whole string is the
    // code.
    std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code == "C" || code == "POSIX") return "English";
    if (code == "zh") {
        // Phones report the script: mainland and Singapore use simplified characters.
        std::string_view region = locale.size() > 3 ? locale.substr(3, 2) : std::string_view{};
        // Offset 3 skips the code and its separator, so "zh_TW" gives "TW". A bare "zh" has an
        // empty region and stays plain "Chinese".
        if (region == "CN" || region == "SG") return "ChineseSimplified";
        if (region == "TW" || region == "HK" || region == "MO") return "ChineseTraditional";
        return "Chinese";
    }
    for (auto& [c, name] : kLanguages)
        if (c == code) return std::string(name);
    for (auto& [c, name] : kMore)
        if (c == code) return std::string(name);
    // The comparison is exact, so an empty locale or an upper-case "EN" ends here too.
    return "Unknown";
}

void setDisplaySize(AppState& app, int width, int height) {
    // A display without area leaves the previous layout untouched.
    if (width <= 0 || height <= 0) return;
    app.displayWidth = width;
    app.displayHeight = height;
    const AppState::Insets& in = app.displayInsets;
    // Negative insets count as zero, and at least one pixel remains however large the insets are.
    const int roomW = std::max(1, width - std::max(0, in.left) - std::max(0, in.right));
    const int roomH = std::max(1, height - std::max(0, in.top) - std::max(0, in.bottom));
    int frameWidth = roomW, frameHeight = roomH;
    // A 1920x1080 display without insets at 9:16 gives 607.5, rounded to a width of 608; the frame
    // then starts at x = (1920 - 608) / 2 = 656.
    if (app.frameAspect > 0)
        frameWidth = std::min(roomW, std::max(1, static_cast<int>(std::lround(static_cast<float>(roomH) * app.frameAspect))));
    // Works from the width narrowed above, so the order matters. At 9:19.5, a 1080x2400 display
    // keeps its width and is cut to a height of 2340, with 30 pixels left below and above.
    if (app.frameTallest > 0)
        frameHeight =
            std::min(roomH, std::max(1, static_cast<int>(std::lround(static_cast<float>(frameWidth) / app.frameTallest))));
    app.screenWidth = frameWidth;
    app.screenHeight = frameHeight;
    // Centred in the room inside the insets, not in the whole display. The halving is in integers,
    // so the origin falls on a whole pixel and an odd spare one goes to the right or top.
    app.frameOrigin = {static_cast<float>(std::max(0, in.left) + (roomW - frameWidth) / 2),
                       static_cast<float>(std::max(0, in.bottom) + (roomH - frameHeight) / 2)};
    app.safeArea = {0, 0, static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
}

bool pictureToFrame(const AppState& app, Vec2 picture, Vec2& frame) {
    // Flips y, as the picture counts down from the top: with a display height of 2400 and an
    // origin of 30, picture y 100 becomes 2270. The point is filled in even when the result is
    // false.
    frame = {picture.x - app.frameOrigin.x, static_cast<float>(app.displayHeight) - picture.y - app.frameOrigin.y};
    return frame.x >= 0 && frame.y >= 0 && frame.x <= static_cast<float>(app.screenWidth) &&
           frame.y <= static_cast<float>(app.screenHeight);
}

bool pointerAtPicture(const AppState& app, PointerQueue& pointer, PointerEvent::Kind kind, Vec2 picture) {
    Vec2 frame;
    const bool inFrame = pictureToFrame(app, picture, frame);
    // A point beside the frame is still reported, with inFrame false, and the queue decides what
    // becomes of it.
    return pointer.report(kind, frame, inFrame);
}

// The rect's y is its bottom edge but a picture rect starts at its top, so the height is added
// before the flip: y 0 and height 100, with origin 30 in a 2400 display, give 2400 - 130 = 2270.
Rect screenToPicture(const AppState& app, Rect screen) {
    return {screen.x + app.frameOrigin.x,
            static_cast<float>(app.displayHeight) - (screen.y + app.frameOrigin.y + screen.h), screen.w, screen.h};
}

void takeBackKey(AppState& app) {
    size_t used = 0;
    // For press, release, press, the first call takes only the first press and leaves the key
    // held; the next takes the release and the second press. Releases with no press after them are
    // all used up and set no press flag.
    while (used < app.backKeyEvents.size()) {
        const bool down = app.backKeyEvents[used++];
        app.backKeyHeld = down;
        if (down) {
            app.backKeyDownThisFrame = true;
            break;
        }
    }
    app.backKeyEvents.erase(app.backKeyEvents.begin(), app.backKeyEvents.begin() + static_cast<std::ptrdiff_t>(used));
}

int Screen::width() { return s().screenWidth; }
int Screen::height() { return s().screenHeight; }
Rect Screen::safeArea() { return s().safeArea; }
int Screen::sleepTimeout() { return s().sleepTimeout; }
void Screen::setSleepTimeout(int value) { s().sleepTimeout = value; }

bool Input::backKeyDown() { return s().backKeyDownThisFrame; }
// Clears only the press; backKey() goes on reporting the key as held.
void Input::useBackKey() { s().backKeyDownThisFrame = false; }
bool Input::backKey() { return s().backKeyHeld; }
bool Input::multiTouchEnabled() { return s().multiTouchEnabled; }
void Input::setMultiTouchEnabled(bool enabled) { s().multiTouchEnabled = enabled; }

}  // namespace engine
