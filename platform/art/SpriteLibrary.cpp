/*
 * Keeps sprites and numbers by name. A lookup that misses runs the pending miss handler, which may
 * fill the library, and then searches once more before giving up. That is why const lookups can
 * change the contents, and why the handler and the set of warned names are mutable.
 */
#include "platform/art/SpriteLibrary.h"

#include <algorithm>
#include <limits>

#include "platform/base/Log.h"

namespace engine {

SpriteLibrary& SpriteLibrary::shared() {
    static SpriteLibrary library;
    return library;
}

void SpriteLibrary::add(SpriteRef sprite) {
    if (!sprite) return;
    // Copied first, because the sprite that owns the name is moved in the same call.
    std::string name = sprite->name;
    sprites_.insert_or_assign(std::move(name), std::move(sprite));
}

void SpriteLibrary::addAll(const std::vector<SpriteRef>& sprites) {
    for (auto& s : sprites) add(s);
}

void SpriteLibrary::runMissHandler() const {
    if (!missHandler_) return;
    // Taken out first: the handler adds sprites, and may set a new one.
    std::function<void()> handler = std::move(missHandler_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly. Lookups
    // made by the handler then find none and cannot recurse.
    missHandler_ = nullptr;
    handler();
}

SpriteRef SpriteLibrary::get(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    if (missHandler_) {
        runMissHandler();
        // Searched afresh, as sprites added by the handler may have invalidated the iterator.
        it = sprites_.find(name);
        if (it != sprites_.end()) return it->second;
    }
    if (warned_.insert(std::string(name)).second) Log::warning("SpriteLibrary: no sprite named \"" + std::string(name) + "\"");
    return nullptr;
}

bool SpriteLibrary::has(std::string_view name) const {
    if (sprites_.find(name) != sprites_.end()) return true;
    runMissHandler();
    return sprites_.find(name) != sprites_.end();
}

float SpriteLibrary::number(std::string_view name) const {
    auto it = numbers_.find(name);
    if (it != numbers_.end()) return it->second;
    runMissHandler();
    it = numbers_.find(name);
    return it != numbers_.end() ? it->second : std::numeric_limits<float>::quiet_NaN();
}

void SpriteLibrary::clear() {
    sprites_.clear();
    numbers_.clear();
    // Names warned about before will warn again; a pending miss handler stays.
    warned_.clear();
}

std::vector<std::string> SpriteLibrary::names() const {
    runMissHandler();
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (auto& [name, s] : sprites_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
