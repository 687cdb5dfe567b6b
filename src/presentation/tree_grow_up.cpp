#include "presentation/tree_grow_up.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace kestra {

void TreeGrowUp::Awake() {
    CaptureScale();
}

void TreeGrowUp::CaptureScale() {
    // Taken once: a later capture could read a scale shrunk by the grow tween itself.
    if (captured_) return;
    originScale = transform().localScale();
    captured_ = true;
}

void TreeGrowUp::OnEnable() {
    if (!isNeedCallFunction) ScaleFunction();
}

void TreeGrowUp::ScaleFunction() {
    CaptureScale();
    scaleTween_.Kill();
    transform().SetLocalScale(engine::Vector3(0, 0, 0));
    scaleTween_ = engine::DOScale(transform(), originScale, 1.0f).SetEase(engine::Ease::OutBounce);
}

}  // namespace kestra
