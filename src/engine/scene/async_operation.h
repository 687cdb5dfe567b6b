// Handle on a scene load or unload in progress: progress, done flag and held activation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestra::engine {

class Scene;

class AsyncOperation {
  public:
    // Shared by the handle(s) and the scene manager that advances it.
    struct State {
        std::string sceneName;
        int buildIndex = -1;
        bool unload = false;
        bool additive = true;
        float loadSeconds = 0;
        float elapsed = 0;
        long requestFrame = 0;
        float progress = 0;
        bool done = false;
        bool allowActivation = true;
        Scene* scene = nullptr;   // the loaded scene, once done
        Scene* target = nullptr;  // the scene an unload removes
        std::vector<std::function<void()>> completed;
    };

    // An empty handle stands for a request that was refused (an unknown scene): it never
    // finishes, so a loading screen waiting on it does not report a load that did not happen.
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    // 0..1; a load stops at 0.9 while its activation is held.
    float progress() const { return state_ ? state_->progress : 0.0f; }
    bool isDone() const { return state_ && state_->done; }
    bool allowSceneActivation() const { return state_ && state_->allowActivation; }
    void SetAllowSceneActivation(bool allow) {
        if (state_) state_->allowActivation = allow;
    }
    // The scene it loaded, once done (null for unloads and refused requests).
    Scene* scene() const { return state_ ? state_->scene : nullptr; }
    const std::string& sceneName() const;
    // Runs once the operation is done (at once when it already is).
    void OnCompleted(std::function<void()> fn);

  private:
    std::shared_ptr<State> state_;
};

}  // namespace kestra::engine
