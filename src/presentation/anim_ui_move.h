// An interface element that slides in each time it is shown.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace kestra::engine {
class RectTransform;
}

namespace kestra {

class AnimUIMove : public engine::Component {
    KESTRA_COMPONENT(AnimUIMove)
    KESTRA_FIELDS(posFrom, posTo, timeMove, ease, rect)
  public:
    engine::Vector2 posFrom{0, 0};
    engine::Vector2 posTo{0, 0};
    float timeMove = 0.5f;
    engine::Ease ease = engine::Ease::OutQuad;
    // Its own rectangle, looked up when created.
    engine::RectTransform* rect = nullptr;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace kestra
