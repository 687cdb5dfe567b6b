#include "farm/acceleration_fruit.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"

namespace kestra {

namespace {
// Extra downward pull on top of gravity, units per second squared: fruit should drop briskly.
constexpr float kExtraFall = 50.0f;
}  // namespace

void accelerationFruit::Start() {
    rigi = GetComponent<engine::Rigidbody>();
}

void accelerationFruit::Update(float dt) {
    if (rigi == nullptr) return;
    rigi->velocity.y += -kExtraFall * dt;
}

}  // namespace kestra
