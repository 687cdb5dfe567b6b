// TreeGrowUp: an object that grows from nothing to its size with a bounce when it appears.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace kestra {

class TreeGrowUp : public engine::Component {
    KESTRA_COMPONENT(TreeGrowUp)
    KESTRA_FIELDS(originScale, isNeedCallFunction, captured_)
  public:
    // The local scale the object was made with.
    engine::Vector3 originScale{1, 1, 1};
    // Grow only when asked (ScaleFunction), not each time the object is shown.
    bool isNeedCallFunction = false;

    TreeGrowUp() = default;

    void Awake() override;
    void OnEnable() override;

    // Scale 0, then to originScale over 1 second, out-bounce.
    void ScaleFunction();

  private:
    void CaptureScale();

    bool captured_ = false;
    engine::Tween scaleTween_;
};

}  // namespace kestra
