// Effects and flying rewards: product pops, icons flying to the HUD, coins, rising amounts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace kestra::engine

namespace kestra {

// Where rewards fly on the HUD. The HUD is built on the effects, not the other way round, so it
// hands these over when it wakes and takes them back when it goes.
struct HudTargets {
    // The HUD that gave them; they count while the interface controller shows that HUD.
    const void* owner = nullptr;
    engine::RectTransform* gold = nullptr;
    engine::RectTransform* exp = nullptr;
    engine::RectTransform* gem = nullptr;
    // The storage button products fly to, and how to make it show itself.
    engine::RectTransform* store = nullptr;
    std::function<void()> showStore;
    // What flying rewards are put under.
    engine::Transform* layer = nullptr;
};

// Every effect is a pool copy of one of the templates below; an effect hides itself when it is
// done, which hands it back to the pool.
class EffectManager : public engine::Component {
    KESTRA_COMPONENT(EffectManager)
    KESTRA_FIELDS(fxProduct, fxProductOnUi, fxExpOnUi, fxtxtCount, fxRewardUI, icon, fxGold,
                  goldFxUI, expFxUI, gemFxUI, listFx, productParticleLooks, uiLayer)
  public:
    static EffectManager* instance;

    static void SetHudTargets(HudTargets targets);
    // Only the HUD that gave them takes them back.
    static void ClearHudTargets(const void* owner);

    // Templates (scene data).
    engine::GameObject* fxProduct = nullptr;
    engine::GameObject* fxProductOnUi = nullptr;
    engine::GameObject* fxExpOnUi = nullptr;
    engine::GameObject* fxtxtCount = nullptr;
    engine::GameObject* fxRewardUI = nullptr;
    std::vector<std::string> icon;  // sprite names by kind: 0 gold, 1 experience, 2 gems
    engine::GameObject* fxGold = nullptr;
    engine::GameObject* goldFxUI = nullptr;
    engine::GameObject* expFxUI = nullptr;
    engine::GameObject* gemFxUI = nullptr;
    std::vector<engine::GameObject*> listFx;
    // Where interface effects fly: an element over the HUD and the farm's panels, under the
    // popups, so nothing flies over a window that asks the player something. Without it they go
    // over everything on the HUD's canvas.
    engine::Transform* uiLayer = nullptr;

    // What a product's particles look like (its mesh in its mat_product), by product id; the
    // scene builder fills it from the product looks.
    std::vector<std::vector<engine::MeshPart>> productParticleLooks;

    void SpawnFxProduct(int idProduct, engine::Transform& target);
    void SpawnFxProductOnUI(engine::Vector3 pos, int idProduct);
    void SpawnFxExpOnUI(engine::Vector3 pos);
    void SpawnFxTxtCount(engine::Vector3 pos);
    void SpawnGold(engine::Vector3 posStart, engine::Vector3 posEnd, float timeMove);
    void SpawnIncomeUI(int type, int _total);
    void SpawnIncomeTextUI(int type, double _total);
    void SpawnFx(int id, engine::Vector3 pos, engine::Transform* parent = nullptr);
    void SpawnFxAnimalFeed(int idFood, engine::Vector3 pos, int count);

    // The particle look of a product, or null when the scene gave none.
    const std::vector<engine::MeshPart>* ProductParticleLook(int idProduct) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Hides `copy` after `seconds`, unless it was handed out again or deleted meanwhile: a pool
    // copy hidden early by someone else may already serve another effect by then.
    void HideLater(engine::GameObject& copy, double seconds);
    // Where interface effects go: under the HUD's parent, else the canvas, else this object.
    engine::Transform& UiParent() const;
    // The canvas point of a world point, or the centre when there is no canvas.
    engine::Vector2 CanvasPoint(const engine::Vector3& world) const;
    void FlyIconTo(engine::GameObject& copy, const engine::Vector3& worldFrom,
                   engine::Transform* target);

    // The amount labels still at or just off where they appeared, each in its row: labels of
    // one moment stack, and a lower row sets off later, so none prints over another.
    struct RisingLabel {
        engine::GameObject* label;
        std::weak_ptr<void> life;
        double until;
        int row;
    };
    int FreeLabelRow(engine::GameObject& label);

    std::vector<RisingLabel> rising_;
    std::unordered_map<const engine::GameObject*, uint64_t> spawnSerial_;
    uint64_t nextSerial_ = 0;
};

}  // namespace kestra
