#include "play_ui/ComboEffectText.h"

#include <string>

#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "play/CtrGame.h"
#include "play_ui/CtrUI.h"
#include "play_ui/TiltCamera.h"

namespace volley {

namespace {
void playEffect(const char* name) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(name);
}
}  // namespace

void ComboEffectText::UIReset() {
    if (textAllClear && textAllClear->object().parent())
        textAllClear->object().parent()->transform().setLocalScale({0, 0, 1});
}

void ComboEffectText::AllClear() {
    allClearCount += 1;
    isAllClear = true;
    object().setActive(true);
    CtrGame* game = CtrGame::instance();
    if (game && game->isAllClear)
        playEffect(allClearCount == 2 ? SoundList::sound_play_sfx_allclearbonus2 : SoundList::sound_play_sfx_allclearbonus1);
    startCo(AllClearCo());
}

engine::Co ComboEffectText::AllClearCo() {
    if (CtrUI* ui = CtrUI::instance()) ui->Click_ReturnBall();
    while (isLucky) co_await engine::nextFrame();
    CtrGame* game = CtrGame::instance();
    if (game && game->tiltCamera) game->tiltCamera->Shaking(0.1f);
    const int points = game && game->isAllClear ? 200 : 100;
    if (game) game->turnScore += points;
    playEffect(SoundList::sound_play_sfx_lucky);
    if (textAllClear) textAllClear->setText("+" + Utility::ChangeThousandsSeparator(points));
    co_await engine::wait(1.8f);
}

void ComboEffectText::Lucky() {
    isLucky = true;
    object().setActive(true);
    startCo(LuckyCo());
}

engine::Co ComboEffectText::LuckyCo() {
    co_await engine::nextFrame();
    if (CtrGame* game = CtrGame::instance()) game->turnScore += kLuckyPoints;
    playEffect(SoundList::sound_play_sfx_allclearbonus0);
    co_await engine::wait(1.5f);
    isLucky = false;
}

}  // namespace volley
