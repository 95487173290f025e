/*
 * Keeps flags in the current engine's player store; a key never written reads as 0, hence false.
 */
#include "app/PrefsBool.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace volley {

void PrefsBool::SetBool(std::string_view key, bool state) { engine::Engine::current().store().setInt(key, state ? 1 : 0); }

bool PrefsBool::GetBool(std::string_view key) { return engine::Engine::current().store().getInt(key, 0) == 1; }

}  // namespace volley
