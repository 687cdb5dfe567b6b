// One physics fixed step (bodies move, broad phase, trigger enter/stay/exit) on a farm-like
// scatter of colliders, at farm density for 1,000 and 10,000 colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

using namespace kestra::engine;

// Counts trigger calls so the dispatch does real work on both sides.
class Counter : public Component {
    KESTRA_COMPONENT(Counter)
    KESTRA_FIELDS(calls)
  public:
    long calls = 0;
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

struct Farm {
    std::unique_ptr<Runtime> rt;
    std::vector<Rigidbody*> bodies;
};

// 60 x 90 units for 1,000 colliders; the area grows with the count so density stays the same.
// Mix: 40% trigger zones, 30% solid props, 20% moving solid bodies, 10% moving trigger bodies.
Farm MakeFarm(int count) {
    Farm farm;
    farm.rt = std::make_unique<Runtime>();
    Random::Seed(42);
    const float scale = std::sqrt(static_cast<float>(count) / 1000.0f);
    const float w = 60 * scale;
    const float d = 90 * scale;
    for (int i = 0; i < count; ++i) {
        GameObject& obj = CreateGameObject("c");
        obj.transform().SetPosition(
            Vector3(Random::Range(-w / 2, w / 2), 0.5f, Random::Range(-d / 2, d / 2)));
        const int kind = i % 10;
        if (kind < 4) {
            auto& box = obj.AddComponent<BoxCollider>();
            box.size = Vector3(Random::Range(1.0f, 3.0f), 1, Random::Range(1.0f, 3.0f));
            box.isTrigger = true;
            obj.AddComponent<Counter>();
        } else if (kind < 7) {
            obj.AddComponent<BoxCollider>().size = Vector3(Random::Range(0.5f, 2.0f));
        } else {
            auto& sphere = obj.AddComponent<SphereCollider>();
            sphere.radius = 0.4f;
            sphere.isTrigger = kind == 9;
            auto& body = obj.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.velocity = Vector3(Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f));
            obj.AddComponent<Counter>();
            farm.bodies.push_back(&body);
        }
    }
    return farm;
}

void BM_PhysicsFixedStep(benchmark::State& state) {
    Farm farm = MakeFarm(static_cast<int>(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Get();
    world.FixedStep(Runtime::kFixedDeltaTime);  // first contacts
    long steps = 0;
    for (auto _ : state) {
        world.FixedStep(Runtime::kFixedDeltaTime);
        // Bodies turn back now and then so the scatter keeps its density.
        if (++steps % 200 == 0) {
            for (Rigidbody* b : farm.bodies)
                b->velocity = -b->velocity;
        }
    }
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    long calls = 0;
    for (Collider* c : world.colliders()) {
        if (Counter* counter = c->GetComponent<Counter>()) calls += counter->calls;
    }
    state.counters["calls_per_step"] = static_cast<double>(calls) / static_cast<double>(steps + 1);
}

BENCHMARK(BM_PhysicsFixedStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
