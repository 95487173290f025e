#pragma once
// What the page hands the game besides SDL's events: the text of the phone keyboard's
// input (assets/web/keyboard.js) and the browser's back gesture (assets/web/history.js).
// The page calls the exported volley_page_* functions between frames; the loop applies
// them around each frame.
namespace engine {

class Engine;

// Tells the page when the game starts and stops editing a text field.
void attachPageInput(Engine& engine);
// Before the frame: the keyboard's text as the field's keys, a back gesture as the back key.
void pageInputBeforeFrame(Engine& engine);
// After it: the field's text back to the keyboard's input, a back key let go.
void pageInputAfterFrame(Engine& engine);
// Whether the page handed over anything the next frame has to apply.
bool pageInputPending();
// Whether the player has tapped or typed on the page yet, which lets its sound start
// (a browser without `navigator.userActivation` lets it at once).
bool pageHadGesture();

}  // namespace engine
