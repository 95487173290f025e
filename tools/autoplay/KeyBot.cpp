#include "tools/autoplay/KeyBot.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Data.h"
#include "platform/core/Engine.h"
#include "platform/ui/FocusNav.h"
#include "platform/ui/UiInput.h"
#include "play/GuideLine.h"
#include "play_ui/KeyControls.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/driver/ScriptDriver.h"

namespace volley {

namespace {

using engine::Engine;
using engine::FocusNav;
using NavKey = engine::AppState::NavKey;

// Game seconds (real ones in the window) a game may take before the bot gives up.
constexpr double kGameLimit = 900;

class KeyBot {
public:
    KeyBot(Engine& e, bool pad) : e_(e), pad_(pad) {}
    ~KeyBot() { unplug(); }
    KeyBot(const KeyBot&) = delete;
    KeyBot& operator=(const KeyBot&) = delete;

    bool step(std::string& error);

private:
    // A key or button down this frame and up the next.
    void tap(NavKey key);
    void keyEvent(SDL_Keycode sym, bool down);
    void button(int button, bool down);
    void axis(int axis, int value);
    bool plug(std::string& error);
    void unplug();
    // One step of the focus toward the named button on top, or its press once there;
    // false when no such button is on top.
    bool go(const char* name);
    void play();

    Engine& e_;
    const bool pad_;
    double due_ = -1;
    int wait_ = 0;                   // frames before the next action
    std::vector<SDL_Keycode> upKeys_;  // let go next frame
    std::vector<int> upButtons_;
    bool axisHeld_ = false;
    int aimFrames_ = 0;  // frames the aim is still held to the left
    int shots_ = 0;
    bool replugged_ = false;
    bool typed_ = false;
    bool sawResult_ = false;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID joystickId_ = -1;
    // The last move, to try the other axis when it did not move the focus.
    const void* movedFrom_ = nullptr;
    bool otherAxis_ = false;
    std::vector<FocusNav::Target> targets_;
};

SDL_Keycode keyFor(NavKey key) {
    switch (key) {
    case NavKey::Up: return SDLK_UP;
    case NavKey::Down: return SDLK_DOWN;
    case NavKey::Left: return SDLK_LEFT;
    case NavKey::Right: return SDLK_RIGHT;
    case NavKey::Press: return SDLK_RETURN;
    case NavKey::Recall: return SDLK_r;
    case NavKey::Rocket: return SDLK_t;
    case NavKey::FastForward: return SDLK_f;
    case NavKey::Pause: return SDLK_p;
    }
    return SDLK_UNKNOWN;
}

int buttonFor(NavKey key) {
    switch (key) {
    case NavKey::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case NavKey::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case NavKey::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case NavKey::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case NavKey::Press: return SDL_CONTROLLER_BUTTON_A;
    case NavKey::Recall: return SDL_CONTROLLER_BUTTON_Y;
    case NavKey::Rocket: return SDL_CONTROLLER_BUTTON_X;
    case NavKey::FastForward: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case NavKey::Pause: return SDL_CONTROLLER_BUTTON_START;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

void KeyBot::keyEvent(SDL_Keycode sym, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = sym;
    SDL_PushEvent(&ev);
}

void KeyBot::button(int b, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
}

void KeyBot::axis(int a, int value) {
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
}

void KeyBot::tap(NavKey key) {
    if (pad_) {
        button(buttonFor(key), true);
        upButtons_.push_back(buttonFor(key));
    } else {
        keyEvent(keyFor(key), true);
        upKeys_.push_back(keyFor(key));
    }
    wait_ = 3;
}

bool KeyBot::plug(std::string& error) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    joystick_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!joystick_) {
        error = std::string("no virtual controller: ") + SDL_GetError();
        return false;
    }
    joystickId_ = SDL_JoystickInstanceID(joystick_);
    wait_ = 10;  // the game opens it from its added event
    return true;
}

void KeyBot::unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == joystickId_) SDL_JoystickDetachVirtual(i);
}

bool KeyBot::go(const char* name) {
    const FocusNav& nav = engine::UiInput::current()->focus();
    const FocusNav::Target* goal = nullptr;
    const FocusNav::Target* at = nullptr;
    for (const FocusNav::Target& t : targets_) {
        if (t.object->name() == name) goal = &t;
        if (t.object == nav.focused()) at = &t;
    }
    if (!goal) return false;
    if (!nav.ringShown() || !at) {
        tap(NavKey::Down);  // shows the ring where the focus is
        return true;
    }
    if (at == goal) {
        tap(NavKey::Press);
        return true;
    }
    const float dx = (goal->rect.x + goal->rect.w / 2) - (at->rect.x + at->rect.w / 2);
    const float dy = (goal->rect.y + goal->rect.h / 2) - (at->rect.y + at->rect.h / 2);
    // The longer way first; where that did not move the focus, the other.
    otherAxis_ = movedFrom_ == at->object ? !otherAxis_ : false;
    const bool vertical = (std::fabs(dy) >= std::fabs(dx)) != otherAxis_;
    movedFrom_ = at->object;
    tap(vertical ? (dy > 0 ? NavKey::Up : NavKey::Down) : (dx > 0 ? NavKey::Right : NavKey::Left));
    return true;
}

void KeyBot::play() {
    auto* keys = e_.findObjectOfType<KeyControls>();
    if (keys && keys->AimOnTop() && keys->drag && keys->drag->AimOpen()) {
        if (aimFrames_ == 0) aimFrames_ = 2 + shots_ % 20;  // a little further left each turn
        // Held: the arrow, or the stick tilted left.
        if (--aimFrames_ > 0) {
            if (pad_) {
                if (!axisHeld_) axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
            } else if (!axisHeld_) {
                keyEvent(SDLK_LEFT, true);
            }
            axisHeld_ = true;
            return;
        }
        if (axisHeld_) {
            if (pad_)
                axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
            else
                keyEvent(SDLK_LEFT, false);
            axisHeld_ = false;
        }
        tap(NavKey::Press);
        ++shots_;
        return;
    }
    // The volley is called back as soon as it may be.
    for (const FocusNav::Target& t : targets_)
        if (t.object->name() == "Click_ReturnBall") return tap(NavKey::Recall);
}

bool KeyBot::step(std::string& error) {
    if (due_ < 0) {
        due_ = e_.timeState().unscaledTime + kGameLimit;
        if (pad_ && !plug(error)) return false;
    }
    if (e_.timeState().unscaledTime > due_) {
        error = "the game by " + std::string(pad_ ? "controller" : "keys") + " did not end at the home in time";
        return false;
    }
    for (SDL_Keycode k : upKeys_) keyEvent(k, false);
    for (int b : upButtons_) button(b, false);
    upKeys_.clear();
    upButtons_.clear();
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    engine::UiInput* input = engine::UiInput::current();
    if (!input || e_.scenes().isLoading()) return false;
    input->focus().targets(e_, *input, targets_);
    const std::string& scene = e_.scenes().activeSceneName();

    if (scene == Data::scene_home) {
        if (sawResult_ && settledIn(e_, Data::scene_home)) {
            for (const auto& t : targets_)
                if (t.object->name() == "ClickPlay") return true;  // the home is back, whole
            return false;
        }
        // A first run's name: typed by keys; a controller takes the offered one.
        if (!pad_ && e_.textInput().active && !typed_) {
            SDL_Event ev{};
            ev.type = SDL_TEXTINPUT;
            SDL_strlcpy(ev.text.text, "keybot", sizeof ev.text.text);
            SDL_PushEvent(&ev);
            typed_ = true;
            wait_ = 3;
            return false;
        }
        if (!pad_ && e_.textInput().active) {
            tap(NavKey::Press);  // Return: the field's OK
            return false;
        }
        if (go(pad_ ? "ClickOK" : "textNickInput")) return false;
        if (go("Click_Play") || go("ClickPlay")) return false;
        return false;
    }
    if (scene == Data::scene_play) {
        if (pad_ && shots_ == 2 && !replugged_) {
            // Plugged out and in again while playing.
            unplug();
            replugged_ = true;
            plug(error);
            return false;
        }
        if (go("btnNoThanks")) return false;  // a lost game's offer is declined
        play();
        return false;
    }
    if (scene == Data::scene_result) {
        sawResult_ = true;
        if (resultDone(e_)) go("Click_Home");
        return false;
    }
    return false;
}

}  // namespace

void registerKeyCommands(ScriptDriver& driver, Engine& e) {
    driver.addCommand("keys-game", [&e](const ScriptCommand& c) -> ScriptDriver::Step {
        if (c.args.size() != 1 || (c.args[0] != "keyboard" && c.args[0] != "pad")) return nullptr;
        auto bot = std::make_shared<KeyBot>(e, c.args[0] == "pad");
        return [bot](std::string& error) { return bot->step(error); };
    });
}

}  // namespace volley
