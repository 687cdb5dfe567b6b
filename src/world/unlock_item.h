// A plot bought on the spot: gold flows into it while the farmer stands there, then it opens.
#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "core/event_dispatcher.h"
#include "core/text_format.h"
#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class Collider;
class GameObject;
}  // namespace kestra::engine

namespace kestra {

// Which unlock sound the plot plays.
enum class TypeUnlock : int32_t { Field = 0, Factory = 1, Animal = 2, Tree = 3 };

inline constexpr EnumName<TypeUnlock> kTypeUnlockNames[] = {
    {TypeUnlock::Field, "Field"},
    {TypeUnlock::Factory, "Factory"},
    {TypeUnlock::Animal, "Animal"},
    {TypeUnlock::Tree, "Tree"},
};

// The plot's scene-object name is its save key and the name camera requests use.
class UnlockItem : public engine::Component {
    KESTRA_COMPONENT(UnlockItem)
    KESTRA_FIELDS(collider, typeUnlock, price, levelUnlock, objUnlock, objLock, listUnlockFollow,
                  listLockFollow, originPrice, isTut)
  public:
    static constexpr double kTickSeconds = 0.1;

    // The zone on this object, looked up on the first frame.
    engine::Collider* collider = nullptr;
    TypeUnlock typeUnlock = TypeUnlock::Field;
    // The full price in the scene data; from the first frame on, what is still to pay.
    float price = 0.0f;
    int32_t levelUnlock = 1;
    engine::GameObject* objUnlock = nullptr;
    // The sign: child 1 the price text, child 2 the level text.
    engine::GameObject* objLock = nullptr;
    std::vector<engine::GameObject*> listUnlockFollow;
    std::vector<engine::GameObject*> listLockFollow;
    engine::CompositeDisposable disposables;
    // The running payment timer.
    engine::Disposable disposable;
    int32_t originPrice = 0;
    bool isTut = false;
    // The gold offer has been made during this stay in the zone.
    bool isShowReward = false;

    UnlockItem() = default;

    // Puts the visuals and the zone in line with the saved unlocked flag.
    void CheckUnlock();
    void OnLevelUp();
    void ViewCameraFollowName(const std::string& name);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Writes the sign again after a language switch.
    void Update(float dt) override;

  private:
    bool IsUnlocked() const;
    void Tick();
    void Unlock();
    void RefreshSign();
    void WritePrice();
    void SetFarmerDownInFront();

    Observer::Listening listening_;
    int signLanguage_ = -1;
};

}  // namespace kestra
