// A loaded scene: it owns its objects; roots are kept in creation order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::engine {

class GameObject;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // A live scene runs its objects' callbacks; a scene being built is not live yet.
    bool isLive() const { return live_; }

    std::vector<GameObject*> GetRootGameObjects() const;
    // Depth-first search of active objects by name, as Find does across scenes.
    GameObject* FindActive(std::string_view name) const;
    // Any object by name, hidden ones included.
    GameObject* FindAny(std::string_view name) const;
    size_t objectCount() const { return objects_.size(); }

  private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;

    std::string name_;
    int buildIndex_;
    bool live_ = false;
    // Every object of the scene, roots and children alike; hierarchy lives in the transforms.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace kestra::engine
