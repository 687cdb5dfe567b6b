// Read-only questions about the running game's objects, for the tools that drive it from
// outside: the scripted player and the browser's debug view.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace kestra {
class BaseUI;
}
namespace kestra::engine {
class Button;
class Collider;
}  // namespace kestra::engine

namespace kestra::scenes {

// Every component of type T in every loaded scene, hidden objects included.
template <class T>
std::vector<T*> AllComponents() {
    std::vector<T*> out;
    if (!engine::Runtime::HasCurrent()) return out;
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (T* c : root->GetComponentsInChildren<T>(true))
                out.push_back(c);
        }
    }
    return out;
}

// Active and not faded out by a canvas group.
bool Shown(const engine::GameObject& obj);
// Whether `t` is `root`'s transform or lies below it.
bool IsInside(const engine::Transform& t, const engine::GameObject& root);
// "Panel/Sub/Name" of an object, from its root.
std::string PathOf(const engine::GameObject& obj);
// The object at "Name" or "Name/Child/...": the first active object of that name, then down
// through its children by name.
engine::GameObject* FindByPath(const std::string& path);
// The trigger zone of an object: its own first live trigger, else the first live one below it.
engine::Collider* TriggerZoneOf(engine::GameObject& obj);
// The live buttons matching `name` (an object name, or a path suffix "Panel/BtnClose").
std::vector<engine::Button*> FindButtons(const std::string& name);
// The panels shown now that hold the farmer's controls (the level-up screen, a machine panel).
std::vector<BaseUI*> FreezingPanels();

}  // namespace kestra::scenes
