// Turns a world-space label or icon towards the camera, smoothly.
#pragma once

#include "engine/component.h"

namespace kestra {

class RotateToCamera : public engine::Component {
    KESTRA_COMPONENT(RotateToCamera)
    KESTRA_FIELDS()
  public:
    void Update(float dt) override;
};

}  // namespace kestra
