/*
 * Edits one line of UTF-8 text. A press reaches select, which takes the engine's one InputField
 * slot and turns text input on; while focused, update feeds the frame's typed characters and
 * backspaces into change, which limits the text, refreshes the visuals and notifies. Editing ends
 * through deactivate or submit, which raise events, or silently through stopEditing. drawUi adds
 * only the caret, placed from the text component's layout.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length in bytes of the UTF-8 character starting at s[i].
size_t charLength(std::string_view s, size_t i) {
    // Starts at one even on a stray continuation byte, so loops stepping by this length always
    // advance.
    size_t n = 1;
    while (i + n < s.size() && continuationByte(s[i + n])) ++n;
    return n;
}
}  // namespace

InputField* InputField::focused() { return Engine::exists() ? Engine::current().one<InputField>() : nullptr; }

std::string InputField::limit(std::string_view s) const {
    if (characterLimit_ <= 0) return std::string(s);
    size_t i = 0;
    // Counts characters, not bytes: a limit of 2 on "aéb" stops after 1 + 2 bytes and keeps "aé".
    for (int count = 0; i < s.size() && count < characterLimit_; ++count) i += charLength(s, i);
    return std::string(s.substr(0, i));
}

void InputField::setCharacterLimit(int limitChars) {
    characterLimit_ = limitChars < 0 ? 0 : limitChars;
    // Goes through change, so a lower limit trims the present text at once.
    setText(text_);
}

void InputField::change(std::string next) {
    // Limited before the comparison, so typing into a full field changes nothing and raises no
    // event.
    next = limit(next);
    if (next == text_) return;
    text_ = std::move(next);
    refreshVisuals();
    // A listener that rewrites the text gets its change kept, not echoed back to it.
    if (notifying_) return;
    notifying_ = true;
    onValueChanged.invoke(text_);
    notifying_ = false;
}

void InputField::setText(std::string_view text) { change(std::string(text)); }

void InputField::setTextWithoutNotify(std::string_view text) {
    text_ = limit(text);
    refreshVisuals();
}

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    if (t) t->setRichText(false);  // what the player types is shown as typed
    refreshVisuals();
}

void InputField::setPlaceholder(Text* t) {
    placeholder_ = t;
    refreshVisuals();
}

void InputField::refreshVisuals() {
    if (textComponent_) textComponent_->setText(text_);
    // While editing the caret stands where the hint would: the hint gives way to it.
    if (placeholder_) placeholder_->setEnabled(text_.empty() && !focused_);
}

void InputField::select() {
    if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
    Engine& e = object().engine();
    // The other field must let go first: its stopEditing turns text input off, which would
    // otherwise undo the setActive(true) below.
    if (InputField* other = e.one<InputField>(); other && other != this) other->deactivate();
    e.setOne(this);
    focused_ = true;
    focusTime_ = Time::unscaledTimeAsDouble();
    refreshVisuals();
    object().engine().textInput().setActive(true);
    onSelect.invoke();
}

void InputField::stopEditing() {
    if (!focused_) return;
    // Cleared before refreshVisuals, which shows the placeholder again only when unfocused.
    focused_ = false;
    if (focused() == this) object().engine().setOne<InputField>(nullptr);
    refreshVisuals();
    object().engine().textInput().setActive(false);
}

void InputField::deactivate() {
    if (!focused_) return;
    // Stops first, so an onEndEdit listener that calls deactivate or submit returns at the focus
    // check.
    stopEditing();
    onEndEdit.invoke(text_);
}

void InputField::submit() {
    if (!focused_) return;
    deactivate();
    onSubmit.invoke(text_);
}

void InputField::typeText(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = charLength(utf8, i);
        std::string_view ch = utf8.substr(i, n);
        i += n;
        if (ch == "\n" || ch == "\r") continue;  // one line only
        if (onValidateInput) {
            // The callback may return several characters or none; none rejects the input, and the
            // limit still applies to the result.
            std::string accepted = onValidateInput(text_, ch);
            if (!accepted.empty()) change(text_ + accepted);
        } else {
            change(text_ + std::string(ch));
        }
    }
}

void InputField::backspace(int count) {
    for (int k = 0; k < count && !text_.empty(); ++k) {
        // Steps back to the character's first byte: in "aé" (3 bytes) end goes from 2 to 1,
        // leaving "a".
        size_t end = text_.size() - 1;
        while (end > 0 && continuationByte(text_[end])) --end;
        change(text_.substr(0, end));
    }
}

void InputField::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    select();
}

void InputField::update() {
    if (!focused_) return;
    TextInputState& input = object().engine().textInput();
    std::string_view keys = input.typed;
    // Keeps typing order: a, b, backspace, c appends "ac". Submit waits until these keys are in
    // the text.
    while (!keys.empty()) {
        const size_t cut = keys.find(TextInputState::kBackspace);
        typeText(keys.substr(0, cut));
        if (cut == std::string_view::npos) break;
        backspace();
        keys.remove_prefix(cut + 1);
    }
    if (input.submitted) submit();
}

void InputField::onDisable() {
    Selectable::onDisable();
    // Not deactivate: disabling ends the edit without raising onEndEdit.
    stopEditing();
}

void InputField::drawUi(const UiDrawContext& ctx) {
    if (!focused_ || !textComponent_ || textComponent_->isDestroyed()) return;
    // Blinks on real time, so it keeps blinking while the game is paused.
    double t = Time::unscaledTimeAsDouble() - focusTime_;
    // Shown for the first half of each second since focus, so it appears at once.
    if (std::fmod(t, 1.0) >= 0.5) return;
    auto* rt = textComponent_->rectTransform();
    UiMatrix m;
    if (!rt || !rt->localToScreen(m)) return;
    Vec2 size = rt->size();
    textComponent_->layout(ctx.renderer, ctx.scaleFactor, size);
    Vec2 bottom;
    float height;
    textComponent_->endOfText(bottom, height);
    UiDrawContext at{ctx.renderer, ctx.canvas, m, size, ctx.groupAlpha, ctx.scaleFactor, ctx.screenHeight};
    // Trims a tenth of the height at each end: a height of 40 gives a caret 32 tall, offset by 4.
    at.quad(0, {}, {bottom.x, bottom.y + height * 0.1f, caretWidth, height * 0.8f},
            caretColor.withAlpha(caretColor.a * ctx.groupAlpha));
}

}  // namespace engine
