/*
 * Gives popups a shared life cycle: start opens the new copy by tweening it to full opacity and
 * size, and Close destroys its object. Both keep the play manager's isPopupOn flag in step, so an
 * override of Close must still call this one.
 */
#include "home/PopupBase.h"

#include "app/PlayManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace volley {

void PopupBase::start() { Open(); }

void PopupBase::Open() {
    if (PlayManager* pm = PlayManager::Instance()) pm->isPopupOn = true;
    if (canvasGroup) engine::doFade(*canvasGroup, 1, 0.15f).setEase(engine::Ease::OutCubic);
    if (popup) engine::doScale(popup->transform(), 1.0f, 0.15f).setEase(engine::Ease::OutCubic);
}

void PopupBase::Close() {
    if (PlayManager* pm = PlayManager::Instance()) pm->isPopupOn = false;
    object().engine().destroy(&object());
}

}  // namespace volley
