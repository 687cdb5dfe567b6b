// Opacity and input switch for a whole branch of interface elements (how panels show and hide).
#pragma once

#include "engine/component.h"

namespace kestra::engine {

class GameObject;

// What an element ends up with is the combination of every group on it and above it: alpha
// multiplies, interactable and blocksRaycasts must hold for all of them. A group with
// ignoreParentGroups ends the climb. Disabled groups count for nothing.
class CanvasGroup : public Component {
    KESTRA_COMPONENT(CanvasGroup)
    KESTRA_FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups)
  public:
    float alpha = 1.0f;
    // Buttons below respond to the pointer.
    bool interactable = true;
    // Elements below can be hit by the pointer; false lets the pointer through to what lies
    // underneath.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // `start` is what the product begins from (the alpha of groups below `obj` already
    // counted, for a climb that began further down).
    static float EffectiveAlpha(const GameObject& obj, float start = 1.0f);
    static bool EffectiveInteractable(const GameObject& obj);
    static bool EffectiveBlocksRaycasts(const GameObject& obj);
};

}  // namespace kestra::engine
