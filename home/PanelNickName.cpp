/*
 * Takes a new nickname, lifting the panel during editing and lowering it afterwards. ValueChanged
 * runs the field's text through FilterName, once more when editing ends, and ClickOK checks and
 * stores the result before the panel is destroyed.
 */
#include "home/PanelNickName.h"

#include <string>

#include "app/CommonUI.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/RankingClient.h"
#include "home/CtrHome.h"
#include "home/KeyboardLift.h"
#include "home/MyInfo.h"
#include "home/PopupInputName.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace volley {

void PanelNickName::StartEditing() { home::liftForKeyboard(myPanel, PopupInputName::kLiftY); }

void PanelNickName::ValueChanged() {
    if (textNickInput) textNickInput->setText(PopupInputName::FilterName(textNickInput->text()));
}

void PanelNickName::EndEditing() {
    ValueChanged();
    home::liftForKeyboard(myPanel, 0);
}

void PanelNickName::ClickOK() {
    const std::string name = textNickInput ? textNickInput->text() : std::string();
    // A missing field is read as an empty name. Too short a name returns here with the panel open
    // and the stored name unchanged.
    if (static_cast<int>(name.size()) < PopupInputName::kShortestName) {
        showToast("<color=#404252>Nickname length is short</color>");
        return;
    }
    // The name is stored first because SetMyInfo reads it back from GameData. The panel is
    // destroyed last, after its object has served to find the ranking client.
    GameData::NickName(name);
    if (RankingClient* ranking = RankingClient::current(object().engine())) ranking->Sync();
    showToast("Success!!");
    if (CtrHome* home = CtrHome::current(); home && home->_MyInfo) home->_MyInfo->SetMyInfo();
    object().engine().destroy(&object());
}

void PanelNickName::ClosePanel() {
    object().setActive(false);
    object().engine().destroy(&object());
}

}  // namespace volley
