/*
 * Turns the game's current combo count into a picture, a sound, points and a camera shake, all in
 * one call. The object then fades out and returns itself to the pool, so SetCombo has to clear
 * whatever tweens an earlier use left on it.
 */
#include "play_ui/ComboEffect.h"

#include <string>

#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/TransformTweens.h"
#include "play/CtrGame.h"
#include "play_ui/CtrUI.h"
#include "play_ui/TiltCamera.h"
#include "pool/PoolManager.h"

namespace volley {

void ComboEffect::SetCombo() {
    CtrGame* game = CtrGame::instance();
    CtrUI* ui = CtrUI::instance();
    const int n = game ? game->comboCount : 1;
    // Levels count from 1 and sprites from 0. A level past the last sprite keeps the picture
    // already set.
    if (ui && n >= 1 && n <= static_cast<int>(ui->spriteCombo.size())) {
        const engine::SpriteRef& sprite = ui->spriteCombo[static_cast<size_t>(n - 1)];
        if (imageCombo) imageCombo->setSprite(sprite);
        if (imageCombo_overay) imageCombo_overay->setSprite(sprite);
    }
    switch (n) {
        case 8:
            if (ui) ui->LuckyBonus();
            playEffect(SoundList::sound_play_sfx_block5_destory());
            break;
        case 1:
            playEffect(SoundList::sound_play_sfx_block1_destory());
            playEffect(SoundList::sound_play_sfx_block6_dsstory());
            break;
        case 2: case 3: playEffect(SoundList::sound_play_sfx_block2_destory()); break;
        case 4: case 5: playEffect(SoundList::sound_play_sfx_block3_destory()); break;
        case 6: case 7: playEffect(SoundList::sound_play_sfx_block4_destory()); break;
        case 9: playEffect(SoundList::sound_play_sfx_block5_destory()); break;
        // Takes levels from 10 up, and 0 as well.
        default: playEffect(SoundList::sound_play_sfx_block6_dsstory()); break;
    }
    if (imageCombo) {
        engine::Transform& t = imageCombo->transform();
        engine::killTweens(&t);
        // Level 3 starts at 3.5 times its size and drops to 1, so higher combos land harder.
        const float s = static_cast<float>(n) + 0.5f;
        t.setLocalScale({s, s, 1});
        engine::doScale(t, 1.0f, 0.15f).setEase(engine::Ease::OutBounce);
    }
    if (game) game->turnScore = SaturatingAdd(game->turnScore, n * 10);
    if (game && game->tiltCamera) game->tiltCamera->Shaking(static_cast<float>(n) * 0.02f);
    auto& tw = object().engine().tweens();
    if (imageCombo) tw.kill(imageCombo);
    // An old fade left running would fight the new one over the opacity.
    if (imageCombo_overay) tw.kill(imageCombo_overay);
    if (imageCombo_overay) {
        imageCombo_overay->setColor(imageCombo_overay->color().withAlpha(1));
        engine::doFade(*imageCombo_overay, 0, 1.0f);
    }
    if (imageCombo) {
        imageCombo->setColor(imageCombo->color().withAlpha(1));
        // The despawn hangs on this fade, which ends at 1.15 s, after the overlay's 1 s. Without
        // imageCombo the object goes back at once.
        engine::doFade(*imageCombo, 0, 1.0f).setDelay(0.15f).onComplete([this] { PoolManager::Despawn(&object()); });
    } else {
        PoolManager::Despawn(&object());
    }
}

}  // namespace volley
