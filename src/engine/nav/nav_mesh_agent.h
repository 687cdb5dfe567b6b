// A navigation agent: walks its object along grid paths to a destination, speeding up and
// braking within its acceleration and turning to face where it goes.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kestra::engine {

// The agent keeps to the path's corners; its speed changes by at most `acceleration` per
// second (an acceleration of 0 holds the speed it has), and with `autoBraking` it slows so it
// stops on the destination. It reaches the destination when the distance left is within
// `stoppingDistance`: the path is then cleared. Its height follows the ground.
class NavMeshAgent : public Component {
    KESTRA_COMPONENT(NavMeshAgent)
    KESTRA_FIELDS(speed, acceleration, angularSpeed, stoppingDistance, autoBraking, isStopped,
                  updateRotation, baseOffset)
  public:
    NavMeshAgent() = default;

    float speed = 3.5f;
    float acceleration = 8.0f;
    // Degrees per second; 0 or less turns at once.
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    // Holds the agent where it is, keeping its path.
    bool isStopped = false;
    bool updateRotation = true;
    // Height of the object's origin above the ground.
    float baseOffset = 0.0f;

    // Plans a path from where the agent stands; false (and no path) when none exists.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    // Puts the agent on the nearest walkable point near `position` at once, dropping its path;
    // false (and no move) when nothing walkable is near.
    bool Warp(const Vector3& position);

    bool hasPath() const { return hasPath_; }
    // Distance left along the path; 0 without a path.
    float remainingDistance() const;
    // The corner the agent walks to now; its own position without a path.
    Vector3 steeringTarget() const;
    Vector3 destination() const { return destination_; }
    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    const std::vector<Vector3>& corners() const { return corners_; }

    void Update(float dt) override;

  private:
    void Arrive();

    std::vector<Vector3> corners_;
    size_t next_ = 0;
    bool hasPath_ = false;
    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    float currentSpeed_ = 0.0f;
};

}  // namespace kestra::engine
