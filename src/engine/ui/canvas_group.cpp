#include "engine/ui/canvas_group.h"

#include "engine/game_object.h"
#include "engine/math.h"

namespace kestra::engine {
namespace {

// Calls fn(group) for each group that counts for `obj`, nearest first; stops when fn says so.
template <class Fn>
void ForEachGroup(const GameObject& obj, Fn&& fn) {
    for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
        bool stop = false;
        // As GetComponents finds them, without a list from the heap for every level.
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (g == nullptr || g->destroyed() || !g->enabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj, float start) {
    float a = start;
    ForEachGroup(obj, [&a](const CanvasGroup& g) {
        a *= math::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&ok](const CanvasGroup& g) {
        ok = g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&ok](const CanvasGroup& g) {
        ok = g.blocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace kestra::engine
