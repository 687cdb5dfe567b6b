// accelerationFruit: makes a dropped fruit fall faster than gravity alone would.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class Rigidbody;
}

namespace kestra {

class accelerationFruit : public engine::Component {
    KESTRA_COMPONENT(accelerationFruit)
    KESTRA_FIELDS()
  public:
    // The object's own body, taken on the first frame.
    engine::Rigidbody* rigi = nullptr;

    accelerationFruit() = default;

    void Start() override;
    void Update(float dt) override;
};

}  // namespace kestra
