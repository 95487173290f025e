#include "platform/backend/web/PageInput.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"

namespace engine {

namespace {

// clang-format off
EM_JS(void, tellEditing, (bool on, const char* text), {
    if (Module.onTextEditing) Module.onTextEditing(on, UTF8ToString(text));
});
EM_JS(void, tellKept, (const char* text), {
    if (Module.onTextKept) Module.onTextKept(UTF8ToString(text));
});
EM_JS(int, userActivated, (), {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0;
});
// clang-format on

std::optional<std::string> g_pageText;  // the keyboard input's text, not yet given to the field
std::string g_shownText;                // what the input was last set to or sent
bool g_return = false, g_back = false, g_backHeld = false;

}  // namespace

void attachPageInput(Engine& engine) {
    TextInputState& text = engine.textInput();
    text.onActiveChanged = [sdl = std::move(text.onActiveChanged)](bool on) {
        if (sdl) sdl(on);
        InputField* field = InputField::focused();
        g_shownText = on && field ? field->text() : std::string();
        g_pageText.reset();
        tellEditing(on, g_shownText.c_str());
    };
}

void pageInputBeforeFrame(Engine& engine) {
    TextInputState& text = engine.textInput();
    InputField* field = InputField::focused();
    if (g_pageText && field && text.active) text.retype(field->text(), *g_pageText);
    g_pageText.reset();
    if (g_return && text.active) text.submitted = true;
    g_return = false;
    if (g_back) {
        AppState& app = engine.app();
        app.backKeyDownThisFrame = app.backKeyHeld = g_backHeld = true;
    }
    g_back = false;
}

bool pageInputPending() { return g_pageText || g_return || g_back || g_backHeld; }

bool pageHadGesture() {
    // Once is for good: a gesture is not taken back.
    static bool had = false;
    return had || (had = userActivated() != 0);
}

void pageInputAfterFrame(Engine& engine) {
    if (g_backHeld) engine.app().backKeyHeld = g_backHeld = false;
    // The field keeps what its filter lets through: the input shows the same.
    InputField* field = InputField::focused();
    if (!field || !engine.textInput().active || field->text() == g_shownText) return;
    g_shownText = field->text();
    tellKept(g_shownText.c_str());
}

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void volley_page_text(const char* utf8) {
    engine::g_pageText = utf8 ? utf8 : "";
    engine::g_shownText = *engine::g_pageText;
}
EMSCRIPTEN_KEEPALIVE void volley_page_return() { engine::g_return = true; }
EMSCRIPTEN_KEEPALIVE void volley_page_back() { engine::g_back = true; }

}  // extern "C"
