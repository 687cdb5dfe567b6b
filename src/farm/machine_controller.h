// MachineController: a production machine turning stored materials into products in queued slots.
#pragma once

#include <any>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "farm/base_farm.h"

namespace kestra::engine {
class Animator;
class Collider;
class GameObject;
class Image;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class DataManager;

// The state of one slot; saved by name.
enum class StatusMachine : int {
    none = 0,
    wait = 1,
    inProduce = 2,
    harvest = 3,
};

inline constexpr EnumName<StatusMachine> kStatusMachineNames[] = {
    {StatusMachine::none, "none"},
    {StatusMachine::wait, "wait"},
    {StatusMachine::inProduce, "inProduce"},
    {StatusMachine::harvest, "harvest"},
};

// One material of a production: product id and units consumed.
struct ItemMaterial {
    int id = 0;
    int totalNeed = 0;
};

// One production slot of a machine.
struct ListProduce {
    int idProduct = 0;
    StatusMachine status = StatusMachine::none;
    float timeCD = 0.0f;  // for display only; not saved
    std::vector<ItemMaterial> itemMaterials;
    engine::GameObject* objProduct = nullptr;  // the finished model while in harvest

    // A copied machine's slots start free, with no model and nothing running.
    KESTRA_RECORD_FIELDS(idProduct, status, itemMaterials)
};

// One slot runs on the machine's single countdown; slots paid for meanwhile wait in slot order.
// Each slot's state is saved under "statusProduct"+slot+position, the running time under
// "TimeCooldown"; on load the time away is spent on the running slot and then down the queue.
class MachineController : public BaseFarm {
    KESTRA_COMPONENT(MachineController)
    KESTRA_FIELDS_AFTER(BaseFarm, anim, objFx, listProduce, objTimer, imgTime, listPosProduct,
                        dataManager, collider)
  public:
    // Scene data.
    engine::Animator* anim = nullptr;
    engine::GameObject* objFx = nullptr;
    std::vector<ListProduce> listProduce;
    engine::GameObject* objTimer = nullptr;
    engine::Image* imgTime = nullptr;
    bool isProducing = false;
    std::vector<engine::Transform*> listPosProduct;
    DataManager* dataManager = nullptr;
    int idProductMissing = 0;
    int totalProductMissing = 0;
    engine::Collider* collider = nullptr;

    MachineController() = default;

    void Start() override;
    // A load still waiting for its moment runs at once when the app goes away, so what is
    // saved is current when the exit time is written.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The produce button of slot idProduce.
    void GetMaterialAndProduce(int idProduce);
    // The harvest button of slot idProduce; the panel offers it only in harvest.
    void Harvest(int idProduce);
    // The next tick completes the running production.
    void UseGem();
    void StartProduce(int idProduce);
    void StartProduceOffline(int idProduce, float timeRemain);
    void AutoProduce();
    void SpawnProduct(int idProduce);
    void LoadSaveGame();

    // Slot count guarded access for the panel.
    int SlotCount() const { return static_cast<int>(listProduce.size()); }

  protected:
    const char* SavedTimeKey() const override;
    // The running slot and then the queue take the time, as at a load.
    void TakeTimeAway(float seconds) override;

  private:
    bool ValidSlot(int idProduce) const;
    // Runs slot i on the countdown for `duration` seconds; the start callback shows `timeShown`.
    void RunSlot(int i, float duration, float timeShown);
    // Spends `away` seconds on slot `running` with `left` seconds to go, then down the waiting
    // slots in slot order; the slot the time ends in runs on with what is left of it. False
    // when every slot finished and nothing runs.
    bool SpendTimeAway(int running, float left, float away);
    // Places the model of every finished slot that has none yet, in slot order.
    void SpawnFinishedProducts();
    void LoadNowIfWaiting();
    void SetSlotStatus(int i, StatusMachine s);
    float TimeProduce(int idProduct) const;

    engine::Disposable loadTimer_;
    // The slot on the countdown while isProducing.
    int runningSlot_ = -1;
};

}  // namespace kestra
