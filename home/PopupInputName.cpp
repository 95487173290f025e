/*
 * Takes the player's first nickname, filtering the field while it is edited and storing the result
 * on OK.
 */
#include "home/PopupInputName.h"

#include "app/CommonUI.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "home/CtrHome.h"
#include "home/KeyboardLift.h"
#include "platform/core/SceneObject.h"
#include "platform/io/Regex.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace volley {

// Removes every character outside the two letter ranges and the digits, spaces included: "Jo-e 7"
// becomes "Joe7".
std::string PopupInputName::FilterName(std::string_view text) {
    return engine::regexReplace(text, "[^0-9a-zA-Z]", "");
}

void PopupInputName::StartEditing() {
    home::liftForKeyboard(popup, kLiftY);
    // The hint goes behind the typed text and the caret.
    if (textNickInput && textNickInput->placeholder()) textNickInput->placeholder()->object().setSiblingIndex(0);
}

void PopupInputName::ValueChanged() {
    if (textNickInput) textNickInput->setText(FilterName(textNickInput->text()));
}

void PopupInputName::EndEditing() {
    // Filters once more, so the text left in the field when editing ends is clean.
    ValueChanged();
    home::liftForKeyboard(popup, 0);
}

void PopupInputName::ClickOK() {
    std::string name = textNickInput ? textNickInput->text() : std::string();
    // "ab" is replaced by the default name, while "abc" is kept. Bytes equal characters here
    // because the filter leaves only ASCII.
    if (static_cast<int>(name.size()) < kShortestName) name = kDefaultName;
    GameData::NickName(name);
    showToast("Success!!");
    if (CtrHome* home = CtrHome::current()) home->SetMyInfoMyPage();
    Close();
}

}  // namespace volley
