// Turns a world-space label or icon towards the camera, smoothly.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra {

class RotateToCamera : public engine::Component {
    KESTRA_COMPONENT(RotateToCamera)
    KESTRA_FIELDS()
  public:
    void Update(float dt) override;

  private:
    // Once turned to the camera it stays so until the camera turns or the object moves: every
    // sign on the farm runs this each frame, and a world rotation is costly to read.
    bool settled_ = false;
    engine::Quaternion settledCamera_{1, 0, 0, 0};
    unsigned settledVersion_ = 0;
};

}  // namespace kestra
