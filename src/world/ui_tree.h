// The small panel shown while a fruit tree is being harvested.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra {

class BaseUI;

class UITree : public engine::Component {
    KESTRA_COMPONENT(UITree)
    KESTRA_FIELDS(Popup)
  public:
    // Looked up on the same object on the first frame.
    BaseUI* Popup = nullptr;

    // The payload is a bool: true fades the panel in, false fades it out.
    void OnShowUITree(bool show);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
