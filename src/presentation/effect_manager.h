// Effects and flying rewards: product pops, icons flying to the HUD, coins, rising amounts.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class EffectManager : public engine::Component {
    KESTRA_COMPONENT(EffectManager)
  public:
    static EffectManager* instance;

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

    void SpawnFxProduct(int idProduct, engine::Transform& target);
    void SpawnFxProductOnUI(engine::Vector3 pos, int idProduct);
    void SpawnFxExpOnUI(engine::Vector3 pos);
    void SpawnFxTxtCount(engine::Vector3 pos);
    void SpawnGold(engine::Vector3 posStart, engine::Vector3 posEnd, float timeMove);
    void SpawnIncomeUI(int type, int _total);
    void SpawnIncomeTextUI(int type, double _total);
    void SpawnFx(int id, engine::Vector3 pos, engine::Transform* parent = nullptr);
    void SpawnFxAnimalFeed(int idFood, engine::Vector3 pos, int count);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kestra
