/*
 * Builds the list of ball skins and keeps the single selection among its rows. SetData creates the
 * rows once and afterwards only marks the stored ball; the rows come back here for their pictures
 * and for the row selected before them.
 */
#include "home/PanelBallSkin.h"

#include "app/GameData.h"
#include "home/PanelBallSkinList.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace volley {

void PanelBallSkin::SetData() {
    if (panelBallLists.empty() && pListSlot && listTransform) {
        engine::Engine& e = object().engine();
        for (size_t i = 0; i < ballDatas.size(); ++i) {
            // The id is the place in the table and must be set before the row takes its copy of
            // the entry below.
            ballDatas[i].id = static_cast<int>(i);
            engine::SceneObject* copy = e.instantiate(*pListSlot, {}, 0, &listTransform->object());
            auto* row = copy ? copy->getComponent<PanelBallSkinList>() : nullptr;
            if (!row) continue;
            copy->setName("ballRow" + std::to_string(i));
            row->panel = this;
            row->ballSkinData = ballDatas[i];
            if (row->button) row->button->onClick.addListener([row] { row->Click_List(); });
            row->SetList();
            panelBallLists.push_back(row);
        }
    }
    if (panelBallLists.empty()) return;
    // A stored number outside the table (an older version, a damaged store) marks the
    // default ball, which is what the launcher plays then.
    const int n = GameData::SelectBallNum();
    const size_t at = n >= 0 && static_cast<size_t>(n) < panelBallLists.size() ? static_cast<size_t>(n) : 0;
    // Select only moves the mark; the stored number is written when a row is clicked.
    panelBallLists[at]->Select();
}

// Gives null when no picture has that name.
engine::SpriteRef PanelBallSkin::GetBallSprite(const std::string& name) const {
    for (const engine::SpriteRef& s : ballSprites)
        if (s && s->name == name) return s;
    return nullptr;
}

}  // namespace volley
