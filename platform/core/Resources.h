/*
 * Keeps shared ownership of assets in one table per type, each keyed by path. An asset is found
 * only under the exact type it was added with, not under a base class. load() hands out a plain
 * pointer without ownership, so replacing an entry or calling clear() can leave it dangling.
 */
#pragma once
// Assets by path ("CommonUI", "Popup/Popup_Exit", "Sounds/<name>"): prefabs, audio
// clips and anything else registered at start. An unknown path answers nullptr.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Prefab.h"

namespace engine {

class Resources {
public:
    template <class T> void add(std::string path, std::shared_ptr<T> asset) {
        // Adding to a path already in use for this type replaces the old asset.
        table<T>()[std::move(path)] = std::move(asset);
    }
    template <class T> T* load(std::string_view path) const {
        auto t = tables_.find(std::type_index(typeid(T)));
        if (t == tables_.end()) return nullptr;
        auto it = t->second.find(std::string(path));
        // The cast from void is valid because this table is filled only through add<T>().
        return it == t->second.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    void addPrefab(Prefab prefab) {
        // Copied first, because the prefab itself is moved from in the next statement.
        std::string name = prefab.name;
        add<Prefab>(std::move(name), std::make_shared<Prefab>(std::move(prefab)));
    }
    void addPrefab(std::string path, Prefab prefab) { add<Prefab>(std::move(path), std::make_shared<Prefab>(std::move(prefab))); }
    const Prefab* prefab(std::string_view path) const { return load<Prefab>(path); }
    void clear() { tables_.clear(); }

private:
    using Table = std::unordered_map<std::string, std::shared_ptr<void>>;
    template <class T> Table& table() { return tables_[std::type_index(typeid(T))]; }
    std::unordered_map<std::type_index, Table> tables_;
};

}  // namespace engine
