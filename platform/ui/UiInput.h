#pragma once
// Routes the one pointer each frame (onInput): drains engine.pointer(); on a press it
// finds the top-most UI graphic under it over all enabled canvases (else a world
// input area), and sends down, drag and up to the handlers found from there up the
// parents, click when the release lands on the same click handler. Drags keep going
// to what was pressed wherever the pointer goes. Nothing is delivered without an
// enabled EventSystem. A press elsewhere ends the focused input field's editing.
// The nav keys go first (FocusNav), so a key's tap is routed as a finger's.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/FocusNav.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Canvas;
class Component;
class WorldInputArea;

class UiInput : public Subsystem {
public:
    UiInput();
    ~UiInput() override;
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    static UiInput* current();
    // The engine's UiInput, added if missing.
    static UiInput& ensure(Engine& engine);

    void onInput() override;

    // What a press at this screen point would hit.
    SceneObject* raycastUi(Vec2 screen);
    WorldInputArea* raycastWorld(Vec2 screen);

    bool pressActive() const { return press_.active; }
    SceneObject* pressedObject() const { return press_.pressed; }
    // Drops the press in progress without up or click; selectables lose their press look.
    void cancelPress();

    // Handlers that go away leave the press in progress.
    void forget(PointerHandlerBase* handler);
    void forgetArea(WorldInputArea* area);

    // Keys and controllers, run before the frame's pointer events.
    FocusNav& focus() { return focus_; }

private:
    template <class T> struct Target {
        T* handler;
        PointerHandlerBase* base;  // kept: the handler may be half destroyed when it is dropped
        Component* component;
        SceneObject* owner;
    };
    struct Press {
        bool active = false;
        bool dragging = false;
        Vec2 pressPosition;
        Vec2 lastPosition;
        SceneObject* pressed = nullptr;      // null once its handlers are gone
        SceneObject* clickObject = nullptr;  // compared only, never read
        WorldInputArea* area = nullptr;
        std::vector<Target<IPointerDownHandler>> down;
        std::vector<Target<IPointerUpHandler>> up;
        std::vector<Target<IPointerClickHandler>> click;
        std::vector<Target<IBeginDragHandler>> beginDrag;
        std::vector<Target<IDragHandler>> drag;
        std::vector<Target<IEndDragHandler>> endDrag;
    };

    void down(Vec2 position, float dragThreshold);
    void move(Vec2 position, float dragThreshold);
    void up(Vec2 position, float dragThreshold);
    SceneObject* hitAt(Vec2 position, WorldInputArea** area);
    PointerEventData eventAt(Vec2 position, Vec2 delta) const;
    template <class T> static SceneObject* collect(SceneObject* from, std::vector<Target<T>>& out);
    template <class T> static void collectOn(SceneObject* on, std::vector<Target<T>>& out);
    template <class T, class F> void deliver(std::vector<Target<T>>& list, F&& call);
    bool ownerStillPressed() const;
    void reset();

    Press press_;
    FocusNav focus_;
    std::vector<Canvas*> canvasScratch_;
    std::vector<WorldInputArea*> areaScratch_;
};

}  // namespace engine
