/*
 * Counts nested groups so that only the outermost begin and end reach the backend, with one shared
 * failure mark for all levels.
 */
#include "platform/store/KeyValueStore.h"

namespace engine {

void KeyValueStore::beginGroup() {
    if (groupDepth_++ > 0) return;
    groupFailed_ = false;
    if (!startGroup()) groupFailed_ = true;
}

bool KeyValueStore::commitGroup() {
    if (groupDepth_ == 0) return false;
    if (--groupDepth_ > 0) return !groupFailed_;
    if (groupFailed_) {
        abandonGroup();
        groupFailed_ = false;
        return false;
    }
    return finishGroup();
}

void KeyValueStore::rollbackGroup() {
    if (groupDepth_ == 0) return;
    groupFailed_ = true;
    // The mark outlives an inner rollback, so the outermost commit abandons everything.
    if (--groupDepth_ > 0) return;
    abandonGroup();
    groupFailed_ = false;
}

}  // namespace engine
