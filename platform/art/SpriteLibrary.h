#pragma once
// Sprites by name ("block_3", "ball_skin_0"), filled by the asset code at start.
// A missing name gives null and one warning per name, so a typo shows in the log
// without flooding it.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Sprite.h"

namespace engine {

class SpriteLibrary {
public:
    // The game's library. Tests that build their own art use their own instance.
    static SpriteLibrary& shared();

    void add(SpriteRef sprite);  // replaces one of the same name
    void addAll(const std::vector<SpriteRef>& sprites);
    SpriteRef get(std::string_view name) const;
    bool has(std::string_view name) const;
    size_t size() const { return sprites_.size(); }
    void clear();
    // Every name, sorted (for tools and checks).
    std::vector<std::string> names() const;
    // Called once, before a lookup of a name that is not there answers (and before
    // names()): art still waiting to be drawn gets drawn first. Null clears it.
    void setMissHandler(std::function<void()> handler) { missHandler_ = std::move(handler); }

    // Measures the art takes while it is drawn (where a letter of a painted word
    // sits), kept with the sprites so that baked art brings them along.
    void setNumber(std::string name, float value) { numbers_.insert_or_assign(std::move(name), value); }
    // Nan when there is none.
    float number(std::string_view name) const;
    const std::map<std::string, float, std::less<>>& numbers() const { return numbers_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SpriteRef, Hash, std::equal_to<>> sprites_;
    std::map<std::string, float, std::less<>> numbers_;
    mutable std::unordered_set<std::string> warned_;
    mutable std::function<void()> missHandler_;

    void runMissHandler() const;
};

}  // namespace engine
