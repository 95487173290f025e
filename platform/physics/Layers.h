#pragma once
// Named layers 0..31 and which pairs of them collide. Objects carry a layer index
// (SceneObject::layer); the physics world filters contacts with this matrix and ray
// casts take masks built from these names.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr uint32_t kAll = 0xffffffffu;

    Layers();

    // Names the lowest free layer and returns it; a name already in use returns its
    // layer, and -1 means all 32 are taken.
    int define(std::string_view name);
    // Names a given layer. False when the index is out of range, the name is empty or
    // it already belongs to another layer.
    bool define(int layer, std::string_view name);

    int nameToLayer(std::string_view name) const;      // -1 when unknown
    const std::string& layerToName(int layer) const;   // empty when unnamed or out of range
    // Unknown names add nothing, so a typo shows up as a ray that hits nothing.
    uint32_t maskOf(std::initializer_list<std::string_view> names) const;
    // Layers outside 0..31 count as Default everywhere.
    static constexpr int clampLayer(int layer) { return layer >= 0 && layer < kCount ? layer : kDefault; }
    static constexpr uint32_t bit(int layer) { return 1u << clampLayer(layer); }

    // Symmetric; every pair collides until told otherwise.
    void setIgnoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const { return !collides(a, b); }
    bool collides(int a, int b) const { return (matrix_[clampLayer(a)] & bit(b)) != 0; }
    // The layers that `layer` collides with, as a mask.
    uint32_t collisionMask(int layer) const { return matrix_[clampLayer(layer)]; }

    // Bumped on every matrix change, so the world knows to filter its contacts again.
    uint32_t version() const { return version_; }

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> matrix_;
    uint32_t version_ = 0;
};

}  // namespace engine
