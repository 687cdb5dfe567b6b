// AnimalAutoMove: one animal of a pen, wandering around its spot and sleeping while hungry.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"
#include "engine/math.h"

namespace kestra::engine {
class GameObject;
class NavMeshAgent;
}  // namespace kestra::engine

namespace kestra {

class AnimalAutoMove : public engine::Component {
    KESTRA_COMPONENT(AnimalAutoMove)
    KESTRA_FIELDS(_radius, isPauseMove, fxSleep, keepInArea, areaCentre, areaHalfSize)
  public:
    float _radius = 2.0f;
    engine::NavMeshAgent* agent = nullptr;  // taken on the first frame
    bool isPauseMove = false;               // the animal rests: no new wander targets
    engine::GameObject* fxSleep = nullptr;  // scene data
    // Scene data: the ground the animal keeps to (its pen, inside the fence), as a world
    // centre and half size on the ground; a wander target outside it is pulled back in.
    bool keepInArea = false;
    engine::Vector3 areaCentre{0, 0, 0};
    engine::Vector2 areaHalfSize{0, 0};

    AnimalAutoMove() = default;

    void Start() override;
    void Update(float dt) override;

    // Sleep: stop wandering and show the sleep effect.
    void ChangeStatusIdle();
    void ChangeStatusMove();

    // One wander step: a random walkable point within _radius, or the world origin.
    void WanderOnce();

  private:
    engine::Disposable wander_;
};

}  // namespace kestra
