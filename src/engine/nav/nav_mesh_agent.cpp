/*
 * Moves an object along the corners that NavGrid plans. SetDestination stores the path, and each
 * Update picks a speed, spends the resulting step along the corners, takes the height from the
 * grid, turns the object and ends the path on arrival. Distances are measured flat, and next_ is
 * the corner being walked to.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/nav/nav_grid.h"

namespace kestra::engine {
namespace {

// Closer than this to the end counts as there.
constexpr float kArrive = 1e-3f;

// Height is left out because the object may sit `baseOffset` above its corners and would then
// never seem to arrive.
float FlatDistance(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool NavMeshAgent::SetDestination(const Vector3& target) {
    destination_ = target;
    std::vector<Vector3> path;
    if (!NavGrid::Get().FindPath(transform().position(), target, path)) {
        // On failure the old path is dropped too, while destination_ keeps the requested point.
        ResetPath();
        return false;
    }
    corners_ = std::move(path);
    // Corner 0 is the start, where the agent already stands.
    next_ = 1;
    // Replaces the request with the snapped end, and is read before Arrive can clear the corners.
    destination_ = corners_.back();
    hasPath_ = next_ < corners_.size();
    if (remainingDistance() <= std::max(stoppingDistance, kArrive)) Arrive();
    return true;
}

// Leaves velocity and speed alone, so a new path can carry on at the current pace.
void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavGrid& grid = NavGrid::Get();
    Vector3 onGround;
    if (!grid.SamplePosition(position, grid.destinationSnap, onGround)) {
        Debug::LogWarning("NavMeshAgent: no walkable ground to warp " + gameObject().name() +
                          " to");
        return false;
    }
    ResetPath();
    velocity_ = Vector3(0);
    currentSpeed_ = 0;
    transform().SetPosition(onGround + Vector3(0, baseOffset, 0));
    return true;
}

float NavMeshAgent::remainingDistance() const {
    // From (0, 0) with corners (3, 4) and (3, 10) left, the sum is 5 + 6 = 11.
    if (!hasPath_ || next_ >= corners_.size()) return 0.0f;
    float total = FlatDistance(transform().position(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i)
        total += FlatDistance(corners_[i - 1], corners_[i]);
    return total;
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (!hasPath_ || next_ >= corners_.size()) return transform().position();
    return corners_[next_];
}

// Only the flat speed carries into the next Update as its starting pace; the direction then comes
// from the path.
void NavMeshAgent::SetVelocity(const Vector3& v) {
    velocity_ = v;
    currentSpeed_ = std::sqrt(v.x * v.x + v.z * v.z);
}

void NavMeshAgent::Arrive() {
    ResetPath();
    velocity_ = Vector3(0);
    currentSpeed_ = 0;
}

void NavMeshAgent::Update(float dt) {
    if (!hasPath_ || isStopped || dt <= 0) {
        velocity_ = Vector3(0);
        // Stopping drops the pace, so the agent speeds up from zero afterwards; merely lacking a
        // path keeps it.
        if (isStopped) currentSpeed_ = 0;
        return;
    }
    Transform& t = transform();
    Vector3 pos = t.position();
    const float remaining = remainingDistance();
    if (remaining <= std::max(stoppingDistance, kArrive)) {
        Arrive();
        return;
    }

    // Speed: towards `speed`, braking so the agent can stop on the end, within acceleration.
    float target = std::max(0.0f, speed);
    // The highest speed that can still brake to zero in the distance left, from v² = 2ad. At
    // acceleration 8 it is 4 with 1 unit left and 2 with 0.25 left.
    if (autoBraking && acceleration > 0)
        target = std::min(
            target, std::sqrt(2 * acceleration * std::max(0.0f, remaining - stoppingDistance)));
    const float maxChange = std::max(0.0f, acceleration) * dt;
    currentSpeed_ += std::clamp(target - currentSpeed_, -maxChange, maxChange);
    currentSpeed_ = std::clamp(currentSpeed_, 0.0f, std::max(0.0f, speed));

    // Walk the corners, carrying what is left of the step past each one.
    float step = std::min(currentSpeed_ * dt, remaining - stoppingDistance);
    Vector3 dir(0);
    while (next_ < corners_.size()) {
        const Vector3& corner = corners_[next_];
        const float d = FlatDistance(pos, corner);
        // On top of a corner the last direction is kept, avoiding a division by zero.
        if (d > 1e-6f) dir = Vector3(corner.x - pos.x, 0, corner.z - pos.z) / d;
        // With a step of 1.0 and a corner 0.4 away, the agent reaches the corner and walks 0.6
        // towards the next.
        if (d <= step) {
            pos.x = corner.x;
            pos.z = corner.z;
            step -= d;
            ++next_;
            continue;
        }
        pos += dir * step;
        break;
    }
    pos.y = NavGrid::Get().HeightAt(pos) + baseOffset;
    t.SetPosition(pos);
    velocity_ = dir * currentSpeed_;

    if (updateRotation && dir != Vector3(0)) {
        const Vector3 fwd = t.forward();
        const float current = std::atan2(fwd.x, fwd.z) * math::kRad2Deg;
        const float wanted = std::atan2(dir.x, dir.z) * math::kRad2Deg;
        // Wraps the turn to the short way round: from 170 to -170 degrees is +20, not -340.
        float delta = std::remainder(wanted - current, 360.0f);
        if (angularSpeed > 0) {
            const float maxTurn = angularSpeed * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
        }
        t.SetRotation(math::AngleAxis(current + delta, Vector3(0, 1, 0)));
    }

    // Checked again after moving, so the path ends in the same update that reaches the goal.
    if (next_ >= corners_.size() || remainingDistance() <= std::max(stoppingDistance, kArrive))
        Arrive();
}

}  // namespace kestra::engine
