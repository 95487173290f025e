/*
 * Keeps settings in an ordered map, each value a variant whose active alternative is its type.
 * Getters fall back to the default when the key is absent or holds another type, and setters go
 * through put, which replaces value and type together. A group copies the whole map at its start
 * and then writes straight to the live one, so reads see its writes at once; committing drops the
 * copy and rolling back restores it.
 */
#include "platform/store/MemoryStore.h"

#include <utility>

#include "platform/base/Utf8.h"

namespace engine {

int MemoryStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float MemoryStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string MemoryStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    // Text that is not UTF-8 reads as the default, as from the file store: it would break
    // whatever prints it.
    const std::string* value = std::get_if<std::string>(&it->second);
    return value && isUtf8(*value) ? *value : std::string(defaultValue);
}

// Searches by view first, so overwriting an existing key builds no string for it.
void MemoryStore::put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MemoryStore::setInt(std::string_view key, int value) { put(key, Value(std::in_place_type<int>, value)); }
void MemoryStore::setFloat(std::string_view key, float value) { put(key, Value(std::in_place_type<float>, value)); }
void MemoryStore::setString(std::string_view key, std::string_view value) {
    // std::string's constructor from a view is explicit, so the variant would not convert the view
    // by itself; naming the alternative builds the text in place.
    put(key, Value(std::in_place_type<std::string>, value));
}

bool MemoryStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryStore::deleteAll() { values_.clear(); }

bool MemoryStore::startGroup() {
    // Copied, not moved: reads inside the group still need the values from before it.
    beforeGroup_ = values_;
    return true;
}

bool MemoryStore::finishGroup() {
    beforeGroup_.clear();
    return true;
}

void MemoryStore::abandonGroup() {
    values_ = std::move(beforeGroup_);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    beforeGroup_.clear();
}

std::vector<StoreEntry> MemoryStore::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    // The map's order is already the promised one, as std::string compares its characters as
    // unsigned bytes.
    for (const auto& [key, value] : values_) {
        const std::string* text = std::get_if<std::string>(&value);
        // Such an entry is left out of the list, although hasKey still finds it.
        if (!isUtf8(key) || (text && !isUtf8(*text))) continue;
        StoreEntry entry;
        entry.key = key;
        if (const int* i = std::get_if<int>(&value)) {
            entry.type = StoreType::Int;
            entry.intValue = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry.type = StoreType::Float;
            entry.floatValue = *f;
        } else {
            entry.type = StoreType::String;
            // Neither int nor float, so the lookup above found a string and text is not null.
            entry.stringValue = *text;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace engine
