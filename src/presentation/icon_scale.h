// A HUD icon that bumps when a flying reward lands on it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kestra {

class IconScale : public engine::Component {
    KESTRA_COMPONENT(IconScale)
    KESTRA_FIELDS(originScale)
  public:
    engine::Vector3 originScale{1, 1, 1};
    void Start() override;
    void Scale();
};

}  // namespace kestra
