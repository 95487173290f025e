#pragma once
// A one-line text box. Pressing it (or select()) starts editing: the keyboard's text
// input turns on and what is typed each frame goes into the text, up to
// characterLimit, each change reported by onValueChanged. Return, or a press
// anywhere else, ends editing with onEndEdit; Return then also with onSubmit. The
// text shows in textComponent; the placeholder shows while the text is empty and
// the field is not being edited (the caret takes its place then). A
// listener may rewrite the text inside onValueChanged (to filter it); that change is
// kept without another notification.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Text;

class InputField : public Selectable, public UiDrawable {
public:
    InputField() { drawsInCanvas(this); }

    UiEvent<> onSelect;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    // After onEndEdit, when Return ended the editing (not a press elsewhere).
    UiEvent<const std::string&> onSubmit;
    // Called for each typed character (UTF-8) with the text so far; return "" to drop
    // it, or the character(s) to insert.
    std::function<std::string(const std::string& text, std::string_view ch)> onValidateInput;

    const std::string& text() const { return text_; }
    void setText(std::string_view text);  // notifies onValueChanged when it changes
    void setTextWithoutNotify(std::string_view text);
    int characterLimit() const { return characterLimit_; }  // characters; 0 = none
    void setCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_; }
    void setTextComponent(Text* t);
    Text* placeholder() const { return placeholder_; }
    void setPlaceholder(Text* t);
    Color caretColor = Color::rgb(0x323232);
    float caretWidth = 4;  // UI units

    // Starts editing (select() and activate() are the same here).
    void select();
    void activate() { select(); }
    // Ends editing with onEndEdit.
    void deactivate();
    bool isFocused() const { return focused_; }

    // The field being edited, if any: the script driver types into it.
    static InputField* focused();
    // As if typed on the keyboard while focused.
    void typeText(std::string_view utf8);
    void backspace(int count = 1);
    // As if Return was pressed.
    void submit();

    void onPointerDown(const PointerEventData& e) override;
    void update() override;
    void onDisable() override;
    void drawUi(const UiDrawContext& ctx) override;

private:
    void change(std::string next);
    void refreshVisuals();
    std::string limit(std::string_view s) const;
    void stopEditing();

    std::string text_;
    int characterLimit_ = 0;
    Text* textComponent_ = nullptr;
    Text* placeholder_ = nullptr;
    bool focused_ = false;
    bool notifying_ = false;
    double focusTime_ = 0;
};

}  // namespace engine
