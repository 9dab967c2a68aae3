// Effect pools: growth, reuse, the kinds without a template and the ingredient form's message.
#include <gtest/gtest.h>

#include "effects/EffectsManager.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepSeconds;

namespace {
// Plays for a second, then switches its object off, as every effect template does.
struct PlaysOnce : Component {
    float left = 0;
    // The time is set on every activation and not once at creation, so a reused copy plays its
    // full second again.
    void OnEnable() override { left = 1.f; }
    void Update() override {
        left -= World::Current().deltaTime();
        // Switching the object off is what gives the copy back: the pool's next request can then
        // take it.
        if (left <= 0) gameObject().SetActive(false);
    }
};

// The inner function builds one new copy per call. It keeps the pointer and not the text, so name
// has to outlive the template, as a string literal does.
Template Burst(const char* name) {
    return Template{name, [name](World& w) {
                        GameObject* go = w.CreateObject(name);
                        go->AddComponent<PlaysOnce>();
                        return go;
                    }};
}

EffectsManager* MakeManager(World& world) {
    GameObject* go = world.CreateObject("Effects");
    // The models are filled in before EndBuild because the pools are made from them: the tests
    // find three copies right after this function, before a frame has run.
    world.BeginBuild();
    auto* m = go->AddComponent<EffectsManager>();
    m->effectModels.push_back(EffectModel{EffectType::Confetti, Burst("confetti"), {}, {}});
    // QueueLineUnlocked gets no model here, and the test of kinds without a template depends on
    // that.
    m->effectModels.push_back(EffectModel{EffectType::ingredientPowderEffect, Burst("powder"), {}, {}});
    world.EndBuild();
    return m;
}

int ActiveCount(const std::vector<EffectModel>& pool) {
    int n = 0;
    for (auto& e : pool) n += e.obj->activeSelf() ? 1 : 0;
    return n;
}
}  // namespace

TEST(EffectsManager, PoolGrowsUnderQuickRequestsAndReusesTheFirstCopyLater) {
    World world;
    EffectsManager* m = MakeManager(world);
    ASSERT_EQ(EffectsManager::Instance(), m);
    ASSERT_EQ(m->Pool(EffectType::Confetti).size(), 3u);
    EXPECT_EQ(ActiveCount(m->Pool(EffectType::Confetti)), 0);
    // The requests are 0.1 s apart and a burst lasts 1 s. At the fourth, the first has played for
    // 0.3 s, so none of the three copies is free and the pool grows.
    for (int i = 0; i < 4; ++i) {
        m->RequestEffect(EffectType::Confetti, Vector3(i, 0, 0), Vector3(0, 90, 0));
        world.Step(0.1f);
    }
    const auto& pool = m->Pool(EffectType::Confetti);
    ASSERT_EQ(pool.size(), 4u);
    EXPECT_EQ(ActiveCount(pool), 4);
    // x is the number of the request, so 3 shows that the new copy was added at the end.
    EXPECT_NEAR(pool[3].obj->transform().position().x, 3.f, 1e-5f);
    // The last burst began at 0.3 s and ends at about 1.3 s, well before the 1.9 s reached here.
    StepSeconds(world, 1.5);
    EXPECT_EQ(ActiveCount(pool), 0);
    m->RequestEffect(EffectType::Confetti, Vector3(9, 0, 0), Vector3(0));
    EXPECT_TRUE(pool[0].obj->activeSelf());
    EXPECT_EQ(pool.size(), 4u);
    EXPECT_NEAR(pool[0].obj->transform().position().x, 9.f, 1e-5f);
}

TEST(EffectsManager, KindsWithoutTemplateAndTheIngredientForm) {
    World world;
    EffectsManager* m = MakeManager(world);
    // Taken before the requests, to show that a kind without a template creates no objects.
    const int objects = world.objectCount();
    m->RequestEffect(EffectType::QueueLineUnlocked, Vector3(0), Vector3(0));
    // The cast chooses the overload with a parent, since a bare nullptr would fit the ingredient
    // form too. This form reports the missing template by returning null.
    EXPECT_EQ(m->RequestEffect(EffectType::QueueLineUnlocked, Vector3(0), Vector3(0), static_cast<Transform*>(nullptr)), nullptr);
    EXPECT_EQ(world.objectCount(), objects);

    LogCapture log;
    m->RequestEffect(EffectType::ingredientPowderEffect, Vector3(0), Vector3(0), static_cast<const Ingredient*>(nullptr));
    EXPECT_EQ(log.Count(LogLevel::Debug,
                        "You can't request an ingredient effect without passing the ingredient as a parameter"),
              1);
    EXPECT_EQ(ActiveCount(m->Pool(EffectType::ingredientPowderEffect)), 0);
    // Other kinds ignore the missing ingredient and play.
    m->RequestEffect(EffectType::Confetti, Vector3(0), Vector3(0), static_cast<const Ingredient*>(nullptr));
    EXPECT_EQ(ActiveCount(m->Pool(EffectType::Confetti)), 1);
}

TEST(EffectsManager, ParentFormKeepsTheWorldPoseAndASecondManagerRemovesItself) {
    World world;
    EffectsManager* m = MakeManager(world);
    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetPosition(Vector3(10, 0, 0));
    const EffectModel* e = m->RequestEffect(EffectType::Confetti, Vector3(1, 2, 3), Vector3(0), &parent->transform());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->obj->transform().parent(), &parent->transform());
    EXPECT_NEAR(e->obj->transform().position().y, 2.f, 1e-5f);
    // The given position is in world space: x 1 under a parent at 10 gives a local x of 1 - 10 =
    // -9.
    EXPECT_NEAR(e->obj->transform().localPosition().x, -9.f, 1e-5f);

    GameObject* second = world.CreateObject("Effects 2");
    second->AddComponent<EffectsManager>();
    // A Ref turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    Ref<GameObject> secondRef(*second);
    world.Step(0.1f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(EffectsManager::Instance(), m);
}
