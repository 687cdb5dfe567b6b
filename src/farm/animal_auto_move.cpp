/*
 * Sends an animal to random walkable points every four to six seconds and tunes its turning on the
 * way. Start takes the agent and starts the looping routine, WanderOnce picks each target and
 * Update sets the acceleration. The two status methods flip the flag WanderOnce checks, so the
 * routine keeps looping while the animal rests.
 */
#include "farm/animal_auto_move.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/random.h"
#include "engine/routine.h"

namespace kestra {

namespace {
// Below this the agent is arriving and its own braking takes over.
constexpr float kSteerDistance = 0.5f;
}  // namespace

void AnimalAutoMove::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    wander_ = engine::StartRoutine(
        gameObject(),
        engine::Routine()
            .Do([this] { WanderOnce(); })
            .Wait([] { return static_cast<double>(engine::Random::Range(4.0f, 6.0f)); })
            .Loop());
}

void AnimalAutoMove::WanderOnce() {
    if (isPauseMove || agent == nullptr || !agent->enabled()) return;
    const engine::Vector3 here = transform().position();
    const engine::Vector3 wish = here + engine::Random::insideUnitSphere() * _radius;
    engine::Vector3 target(0, 0, 0);
    engine::Vector3 hit;
    // A miss leaves the target at the world origin, which the clamp below moves to the nearest
    // edge of the area when keepInArea is set.
    if (engine::NavGrid::Get().SamplePosition(wish, _radius, hit)) target = hit;
    if (keepInArea) {
        target.x =
            std::clamp(target.x, areaCentre.x - areaHalfSize.x, areaCentre.x + areaHalfSize.x);
        // The half size is two-dimensional, so its y bounds world z: centre z 10 with half size 3
        // keeps z between 7 and 13.
        target.z =
            std::clamp(target.z, areaCentre.z - areaHalfSize.y, areaCentre.z + areaHalfSize.y);
    }
    agent->SetDestination(target);
}

void AnimalAutoMove::Update(float /*dt*/) {
    if (agent == nullptr || !agent->hasPath()) return;
    if (agent->remainingDistance() < kSteerDistance) return;
    // A sharp turn gets a strong acceleration, so the animal turns where it stands instead of
    // drifting wide round the corner.
    const engine::Vector3 toSteer = agent->steeringTarget() - transform().position();
    agent->acceleration = engine::math::Angle(transform().forward(), toSteer) * agent->speed;
}

// A path already under way is not cancelled here; only new targets stop.
void AnimalAutoMove::ChangeStatusIdle() {
    isPauseMove = true;
    if (fxSleep != nullptr) fxSleep->SetActive(true);
}

void AnimalAutoMove::ChangeStatusMove() {
    isPauseMove = false;
    if (fxSleep != nullptr) fxSleep->SetActive(false);
}

}  // namespace kestra
