#include "home/PanelBase.h"

#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "home/CtrHome.h"
#include "home/PopupBuy.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"

namespace volley {

void PanelBase::UIReset() {
    if (!canvasGroup) return;
    // Zero-length fade and scale: set at once.
    engine::killTweens(canvasGroup);
    engine::killTweens(&canvasGroup->transform());
    canvasGroup->setAlpha(0);
    canvasGroup->transform().setLocalScale({0.95f, 0.95f, 0.95f});
}

void PanelBase::SetData() {}

void PanelBase::Open() {
    if (isOpen) return;
    isOpen = true;
    if (PlayManager* pm = PlayManager::Instance()) pm->panelBase = this;
    playEffect(SoundList::sound_common_btn_in);
    if (CtrHome* home = CtrHome::current()) home->SetHomeUI(false, canvasGroup, 0.25f);
}

void PanelBase::Close() {
    if (!isOpen) return;
    isOpen = false;
    if (PlayManager* pm = PlayManager::Instance()) pm->panelBase = nullptr;
    playEffect(SoundList::sound_common_btn_close);
    if (CtrHome* home = CtrHome::current()) home->SetHomeUI(true, canvasGroup, 0.25f);
}

void PanelBase::update() {
    if (!engine::Input::backKeyDown() || !isOpen) return;
    // A purchase waiting for an answer takes the key: back cancels it, not the panel.
    if (CtrHome* home = CtrHome::current(); home && home->_PopupBuy && home->_PopupBuy->isShowing()) return;
    engine::Log::info("CloseBackey");
    // One press, one answer: the home must not read the same press as "nothing is
    // open" and put the exit popup up behind the closing panel.
    engine::Input::useBackKey();
    Close();
}

}  // namespace volley
