#pragma once
// A template: a name plus the builder that makes a fresh copy of its object tree.
// Pools key by prefab, so a prefab must outlive every copy it made.
#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Engine;

struct Prefab {
    std::string name;
    // Builds the tree under `root`, an empty object already named after the prefab.
    std::function<void(SceneObject& root)> build;
};

}  // namespace engine
