/*
 * Keeps the table of layer names and a matrix with one row of 32 bits per layer, where a set bit
 * means the pair collides. Both define() methods keep names unique, so a lookup has one answer.
 */
#include "platform/physics/Layers.h"

namespace engine {

Layers::Layers() {
    matrix_.fill(kAll);
    names_[kDefault] = "Default";
}

// Layer 0 is named from the start, so the first new name normally gets layer 1.
int Layers::define(std::string_view name) {
    if (name.empty()) return -1;
    if (int existing = nameToLayer(name); existing >= 0) return existing;
    for (int i = 0; i < kCount; ++i) {
        if (names_[static_cast<size_t>(i)].empty()) {
            names_[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    return -1;
}

bool Layers::define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || name.empty()) return false;
    int existing = nameToLayer(name);
    // Only another layer's use of the name is refused. Giving a layer its present name succeeds,
    // and a new name replaces the old one.
    if (existing >= 0 && existing != layer) return false;
    names_[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int Layers::nameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || layer >= kCount) return kNone;
    return names_[static_cast<size_t>(layer)];
}

uint32_t Layers::maskOf(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int layer = nameToLayer(n); layer >= 0) mask |= bit(layer);
    return mask;
}

// Both rows are written to keep the matrix symmetric: ignoring 2 and 5 clears bit 5 in row 2 and
// bit 2 in row 5.
void Layers::setIgnoreLayerCollision(int a, int b, bool ignore) {
    a = clampLayer(a);
    b = clampLayer(b);
    uint32_t before = matrix_[static_cast<size_t>(a)];
    if (ignore) {
        matrix_[static_cast<size_t>(a)] &= ~bit(b);
        matrix_[static_cast<size_t>(b)] &= ~bit(a);
    } else {
        matrix_[static_cast<size_t>(a)] |= bit(b);
        matrix_[static_cast<size_t>(b)] |= bit(a);
    }
    // Symmetry makes one row enough to detect a change. A repeated call leaves the version alone
    // and causes no new filtering.
    if (matrix_[static_cast<size_t>(a)] != before) ++version_;
}

}  // namespace engine
