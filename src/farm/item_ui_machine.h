// ItemUIMachine: one row of the machine panel, showing one production slot and its controls.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"
#include "farm/machine_controller.h"

namespace kestra::engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace kestra::engine

namespace kestra {

class BaseUI;

// The row refreshes itself every 0.1 s while set up and shown, so stock, countdown and state
// changes appear without events. The level check is made only when the row is set up.
class ItemUIMachine : public engine::Component {
    KESTRA_COMPONENT(ItemUIMachine)
    KESTRA_FIELDS(objLock, objUnlock, iconProduct, iconProductLock, iconComplete, txtProduct,
                  txtInfoUnlock, listItemMaterial, btnProduce, btnInProduce, btnWait, btnHarvest,
                  btnUseGem, colorEnough, colorNotEnough, popupMachine)
  public:
    // Scene data.
    engine::GameObject* objLock = nullptr;
    engine::GameObject* objUnlock = nullptr;
    engine::Image* iconProduct = nullptr;
    engine::Image* iconProductLock = nullptr;
    engine::Image* iconComplete = nullptr;
    engine::Text* txtProduct = nullptr;
    engine::Text* txtInfoUnlock = nullptr;
    // Child 0 an icon image, child 1 a text.
    std::vector<engine::GameObject*> listItemMaterial;
    engine::Button* btnProduce = nullptr;
    engine::Button* btnInProduce = nullptr;  // child 0 progress image, child 1 time text
    engine::Button* btnWait = nullptr;
    engine::Button* btnHarvest = nullptr;
    engine::Button* btnUseGem = nullptr;  // child 0 price text
    engine::Color colorEnough = engine::Color(1, 1, 1, 1);
    engine::Color colorNotEnough = engine::Color(0.9f, 0.2f, 0.15f, 1);

    // The slot shown: a record inside `machine`.
    ListProduce* item = nullptr;
    int idNumber = 0;
    MachineController* machine = nullptr;
    StatusMachine tempStatus = StatusMachine::none;
    int gemReduce = 0;
    // The speed-up was used in the current running state.
    bool useGem = false;
    BaseUI* popupMachine = nullptr;

    ItemUIMachine() = default;

    void OnDisable() override;

    void SetInfo(ListProduce* item, int idNumber, MachineController* machine);
    void ResetInfo();
    void UpdateInfo();

    // The click handlers.
    void OnProduce();
    void OnHarvest();
    void OnUseGem();

    bool refreshing() const { return refresh_.IsActive(); }

  private:
    // The machine lives in the farm scene, the panel outlives it (a trip to the decor room).
    bool MachineAlive() const { return machine != nullptr && !machineLife_.expired(); }
    void HideStateControls();

    std::weak_ptr<void> machineLife_;
    engine::Disposable refresh_;
};

}  // namespace kestra
