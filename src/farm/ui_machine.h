// UIMachine: the machine panel, one row per production slot of the machine the farmer entered.
#pragma once

#include <any>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::engine {
class Text;
}

namespace kestra {

class BaseUI;
class ItemUIMachine;

class UIMachine : public engine::Component {
    KESTRA_COMPONENT(UIMachine)
    KESTRA_FIELDS(txtTitle, ListProduce)
  public:
    BaseUI* popup = nullptr;  // the frame on the same object, taken when created
    // Scene data.
    engine::Text* txtTitle = nullptr;
    std::vector<ItemUIMachine*> ListProduce;  // the rows, in slot order

    UIMachine() = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // OnShowUIMachine: the payload is a MessageUIMachine.
    void OnShowUIMachine(const MessageUIMachine& msg);
    // Ends the camera close-up; bound to the panel's close control.
    void Close();

  private:
    Observer::Listening listening_;
};

}  // namespace kestra
