// The "+1" that floats up from a harvest and fades.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class Text;
}

namespace kestra {

class FxTxtCountFly : public engine::Component {
    KESTRA_COMPONENT(FxTxtCountFly)
    KESTRA_FIELDS(posY, txt)
  public:
    // Local height the text rises to (scene data).
    float posY = 50;
    // The first child's label, looked up when created.
    engine::Text* txt = nullptr;

    void SetTotal(int i);

    void Awake() override;
    void OnEnable() override;
};

}  // namespace kestra
