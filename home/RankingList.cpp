/*
 * Fills one row of the ranking and passes a tap on it to the panel. Widgets that are null are
 * skipped, and each fill overwrites what the last one showed, so a row can be used again for
 * another entry.
 */
#include "home/RankingList.h"

#include <string>

#include "app/Utility.h"
#include "home/PanelRanking.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace volley {

void RankingList::Click_Watch() {
    if (panel) panel->Watch(*this);
}

void RankingList::SetList(int rank, engine::SpriteRef flag, const std::string& name, int score, int turn,
                          bool verified) {
    // All medals go off first, or a row refilled from rank 1 to rank 2 would show both.
    for (engine::Image* m : medal)
        if (m) m->object().setActive(false);
    // A rank of 3 with only two medals in the list falls through to the number.
    const bool medalled = score >= 1 && rank >= 1 && rank <= 3 && static_cast<size_t>(rank) <= medal.size();
    if (medalled) {
        if (textRank) textRank->object().setActive(false);
        if (engine::Image* m = medal[static_cast<size_t>(rank - 1)]) m->object().setActive(true);
    } else if (textRank) {
        textRank->object().setActive(true);
        textRank->setText(rank != 0 && score != 0 ? std::to_string(rank) : "-");
    }
    if (imageFlag) imageFlag->setSprite(flag ? flag : panel ? panel->GetLangFlag(PanelRanking::kDefaultFlag) : nullptr);
    if (textName) textName->setText(name);
    if (textScore) textScore->setText(score != 0 ? Utility::ChangeThousandsSeparator(score) : "-");
    if (textTurn) textTurn->setText(score != 0 ? std::to_string(turn) : "-");
    if (verifiedMark) verifiedMark->object().setActive(verified && score != 0);
    object().setActive(true);
}

}  // namespace volley
