/*
 * Answers questions about live objects by walking the scene hierarchy afresh on each call; nothing
 * is cached, so results reflect the moment of asking. Lookups by path go down from a root name,
 * while button lookups match names upwards from the button.
 */
#include "scenes/scene_query.h"

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "ui/base_ui.h"

namespace kestra::scenes {
namespace {

// Keeps empty parts: "A/" gives "A" and "", and an empty path gives one empty part, so the result
// is never empty.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return parts;
}

// Whether the object's name, and its ancestors' names going up, end with `parts`.
bool MatchesSuffix(const engine::GameObject& obj, const std::vector<std::string>& parts) {
    const engine::Transform* t = &obj.transform();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        // Running out of ancestors before the parts are used up is a mismatch, not an error.
        if (t == nullptr || t->gameObject().name() != *it) return false;
        t = t->parent();
    }
    return true;
}

}  // namespace

bool Shown(const engine::GameObject& obj) {
    return obj.activeInHierarchy() && engine::CanvasGroup::EffectiveAlpha(obj) > 0.001f;
}

bool IsInside(const engine::Transform& t, const engine::GameObject& root) {
    for (const engine::Transform* p = &t; p != nullptr; p = p->parent()) {
        if (&p->gameObject() == &root) return true;
    }
    return false;
}

// Siblings with the same name share a path, so FindByPath may return a different object.
std::string PathOf(const engine::GameObject& obj) {
    std::string path = obj.name();
    for (engine::Transform* t = obj.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

engine::GameObject* FindByPath(const std::string& path) {
    if (!engine::Runtime::HasCurrent() || path.empty()) return nullptr;
    const size_t slash = path.find('/');
    // Without a slash, substr takes the whole path as the name.
    engine::GameObject* first = engine::Runtime::Current().Find(path.substr(0, slash));
    if (first == nullptr || slash == std::string::npos) return first;
    engine::Transform* t = first->transform().Find(path.substr(slash + 1));
    return t != nullptr ? &t->gameObject() : nullptr;
}

engine::Collider* TriggerZoneOf(engine::GameObject& obj) {
    for (engine::Collider* c : obj.GetComponents<engine::Collider>()) {
        if (c->isTrigger && c->registered()) return c;
    }
    // Reached only when the object has no live trigger itself; passing false leaves out inactive
    // children.
    for (engine::Collider* c : obj.GetComponentsInChildren<engine::Collider>(false)) {
        if (c->isTrigger && c->registered()) return c;
    }
    return nullptr;
}

// "BtnClose" returns the close button of every panel, hidden ones included; "Panel/BtnClose" keeps
// those whose direct parent is named Panel.
std::vector<engine::Button*> FindButtons(const std::string& name) {
    const std::vector<std::string> parts = Split(name);
    std::vector<engine::Button*> out;
    for (engine::Button* b : AllComponents<engine::Button>()) {
        if (!b->gameObject().destroyed() && MatchesSuffix(b->gameObject(), parts)) out.push_back(b);
    }
    return out;
}

std::vector<BaseUI*> FreezingPanels() {
    std::vector<BaseUI*> out;
    for (BaseUI* ui : AllComponents<BaseUI>()) {
        const engine::GameObject& obj = ui->gameObject();
        // A panel counts only if it takes the controls, is visible and still accepts input, so one
        // fading out with input switched off is left out.
        if (ui->isChangeControl && Shown(obj) && engine::CanvasGroup::EffectiveInteractable(obj))
            out.push_back(ui);
    }
    return out;
}

}  // namespace kestra::scenes
