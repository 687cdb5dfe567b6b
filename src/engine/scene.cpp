/*
 * Looks up objects by name across the scene's roots in stored order, returning the first
 * depth-first match or null.
 */
#include "engine/scene.h"

#include "engine/game_object.h"

namespace kestra::engine {

// Defaulted here because destroying objects_ needs the full GameObject type, which the header only
// forward-declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return roots_;
}

namespace {

GameObject* SearchDepthFirst(GameObject& obj, std::string_view name, bool activeOnly) {
    if (activeOnly && !obj.activeInHierarchy()) return nullptr;
    // A destroyed object is passed over but its children are still searched, whereas an inactive
    // one above cuts off its subtree.
    if (obj.name() == name && !obj.destroyed()) return &obj;
    for (Transform* child : obj.transform().children()) {
        if (GameObject* found = SearchDepthFirst(child->gameObject(), name, activeOnly))
            return found;
    }
    return nullptr;
}

}  // namespace

GameObject* Scene::FindActive(std::string_view name) const {
    for (GameObject* root : roots_) {
        if (GameObject* found = SearchDepthFirst(*root, name, true)) return found;
    }
    return nullptr;
}

GameObject* Scene::FindAny(std::string_view name) const {
    for (GameObject* root : roots_) {
        if (GameObject* found = SearchDepthFirst(*root, name, false)) return found;
    }
    return nullptr;
}

}  // namespace kestra::engine
