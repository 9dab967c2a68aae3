// Engine benchmarks: one physics step with 150 small bodies, and 10,000 ray casts into a counter scene.
#include <benchmark/benchmark.h>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"

using namespace platform;

namespace {

// A floor, a few holders and 150 small bodies (cups, pieces, money decks) in a loose pile.
struct Scene {
    World world;
    // Borrowed pointers: the objects are made through world and Scene never deletes them, so they
    // must not be used after the Scene is gone.
    std::vector<GameObject*> bodies;
    Camera* camera = nullptr;

    Scene() {
        GameObject* floor = world.CreateObject("floor");
        // The centre sits half the box's height below zero, which puts the floor's top face at y =
        // 0.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        for (int i = 0; i < 12; ++i) {
            GameObject* h = world.CreateObject("holder");
            h->SetLayer(10);
            h->transform().SetPosition({-3 + 0.5f * i, 0.05f, 2});
            h->AddComponent<BoxCollider>()->size = {0.3f, 0.1f, 0.3f};
        }
        for (int i = 0; i < 150; ++i) {
            GameObject* b = world.CreateObject("body");
            b->SetLayer(8);
            if (i % 2)
                b->AddComponent<SphereCollider>()->radius = 0.05f;
            else
                b->AddComponent<BoxCollider>()->size = Vector3(0.1f);
            b->AddComponent<Rigidbody>();
            bodies.push_back(b);
        }
        // Comes after the loop because Scatter walks bodies and dereferences each one's Rigidbody.
        Scatter();
        GameObject* cam = world.CreateObject("camera");
        cam->transform().SetPosition({0, 4, -6});
        cam->transform().LookAt({0, 0, 0});
        camera = cam->AddComponent<Camera>();
    }
    // Lays the bodies out as 10 columns, 3 rows and 5 levels, 0.12 apart, so fresh bodies 0.1 wide
    // start without touching. Body 149 gets column 9, row 2 and level 4, which is x 0.48, y 0.78,
    // z 0.24.
    void Scatter() {
        for (int i = 0; i < static_cast<int>(bodies.size()); ++i) {
            bodies[i]->transform().SetPosition({(i % 10) * 0.12f - 0.6f, 0.3f + (i / 30) * 0.12f,
                                                ((i / 10) % 3) * 0.12f});
            // Clears the speed gained in the previous fall, which would otherwise carry over into
            // the new drop.
            bodies[i]->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        }
    }
};

void BM_PhysicsStep150Bodies(benchmark::State& state) {
    Scene scene;
    Physics& physics = scene.world.system<Physics>();
    int steps = 0;
    for (auto _ : state) {
        // Keep the pile moving (resting bodies sleep and cost little): drop it again now and then.
        if (++steps % 100 == 0) {
            // Repositioning is kept off the clock, so the result reflects the physics steps and
            // not the scatter.
            state.PauseTiming();
            scene.Scatter();
            state.ResumeTiming();
        }
        physics.OnFixedStep(World::kFixedDeltaTime);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep150Bodies)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep150BodiesResting(benchmark::State& state) {
    Scene scene;
    Physics& physics = scene.world.system<Physics>();
    // Untimed steps that let the pile settle before the measured loop starts.
    for (int i = 0; i < 750; ++i) physics.OnFixedStep(World::kFixedDeltaTime);
    for (auto _ : state) physics.OnFixedStep(World::kFixedDeltaTime);
    // Counted after the timed loop, and reported so that a reader can tell how much of the pile
    // was really asleep.
    int sleeping = 0;
    for (GameObject* b : scene.bodies) sleeping += b->GetComponent<Rigidbody>()->IsSleeping() ? 1 : 0;
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_PhysicsStep150BodiesResting)->Unit(benchmark::kMicrosecond);

// 10,000 taps: rays from the camera through a grid of screen points, nearest hit on two layers.
void BM_Raycast10000(benchmark::State& state) {
    Scene scene;
    Physics& physics = scene.world.system<Physics>();
    for (int i = 0; i < 200; ++i) physics.OnFixedStep(World::kFixedDeltaTime);
    physics.autoSyncTransforms = state.range(0) != 0;
    std::vector<Ray> rays;
    // Rays are built before timing, on a 100 by 100 grid 2 pixels apart. For example i = 250 gives
    // column 50 and row 2, the point (270, 384).
    for (int i = 0; i < 10000; ++i)
        rays.push_back(scene.camera->ScreenPointToRay(Vector2(170 + (i % 100) * 2.f, 380 + (i / 100) * 2.f)));
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            RaycastHit hit;
            // Bodies are on layer 8 and holders on layer 10; the floor is given neither here.
            hits += physics.Raycast(r, kInfinity, LayerMask(8) | LayerMask(10), hit) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 10000);
    // hits adds up over all iterations, so it is divided by iterations times 10,000 rays.
    state.counters["hit_ratio"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 10000);
}
BENCHMARK(BM_Raycast10000)->Arg(0)->Arg(1)->ArgName("autoSync")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
