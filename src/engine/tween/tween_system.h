// The loop's tween stage: steps every live tween after Update, timers and routines each frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "engine/tween/tween.h"

namespace kestra::engine {

class TweenSystem : public System {
  public:
    // The current runtime's tween stage, added to it the first time anything asks.
    static TweenSystem& Get();

    TweenSystem();
    ~TweenSystem() override;

    // Tweens advance by game time in the order they were made, so of two tweens on one value
    // the later one writes last. A tween made during a frame first moves in the next one.
    void AfterUpdate(float dt) override;

    Tween Add(std::shared_ptr<TweenState> state);
    int KillTweens(GameObject& target, bool complete);
    // Tweens not yet finished or killed.
    int activeCount() const;

  private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace kestra::engine
