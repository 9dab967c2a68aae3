// Render data: material copies, blend shapes, particle colours and stop action, animator triggers.
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepSeconds;

// Each test builds its own World, adds components to named objects and reads back the state their
// setters leave. Nothing is drawn. Only the particle test steps game time; the others see the
// result of a call at once.
TEST(RenderData, MaterialsAreEachRenderersOwn) {
    World w;
    auto* a = w.CreateObject("a")->AddComponent<MeshRenderer>();
    a->materials = {Material({1, 1, 1, 1}), Material({0.5f, 0.5f, 0.5f, 1})};
    auto* b = w.CreateObject("b")->AddComponent<MeshRenderer>();
    // Takes over the whole list, so b starts with equal values; recolouring a's slot 1 must still
    // leave b's at grey 0.5.
    b->materials = a->materials;
    a->materialAt(1)->SetColor(Material::kBaseColor, {1, 0, 0, 1});
    a->materialAt(1)->SetTexture(Material::kBaseMap, "beans");
    EXPECT_EQ(a->materialAt(1)->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->materialAt(1)->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(a->materialAt(1)->GetTexture("_BaseMap"), "beans");
    EXPECT_EQ(b->materialAt(1)->GetTexture("_BaseMap"), "");
    EXPECT_EQ(a->materialAt(2), nullptr);
}

TEST(RenderData, BlendShapeWeightsStayInRange) {
    World w;
    testing_support::LogCapture log;
    auto* s = w.CreateObject("liquid")->AddComponent<SkinnedMeshRenderer>();
    // Weights are held to 0..100 and scale the height alone: 150 reads back as 100 (y 1), -5 gives
    // y 0 and 50 gives y 0.5.
    s->SetBlendShapeWeight(0, 150);
    EXPECT_EQ(s->GetBlendShapeWeight(0), 100);
    EXPECT_EQ(s->BlendScale(), Vector3(1));
    s->SetBlendShapeWeight(0, -5);
    EXPECT_EQ(s->BlendScale(), Vector3(1, 0, 1));
    s->SetBlendShapeWeight(0, 50);
    EXPECT_EQ(s->BlendScale(), Vector3(1, 0.5f, 1));
    // Index 3 is refused with an error that names the object. The total of 1 also shows that
    // clamping logged none.
    s->SetBlendShapeWeight(3, 10);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("liquid"));
}

TEST(RenderData, ParticlesPickBetweenTwoColoursAndSwitchTheirObjectOff) {
    World w;
    GameObject* go = w.CreateObject("burst");
    // Off while it is set up, so the play that activation starts already has these settings.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    ps->burstCount = 30;
    ps->emissionRate = 0;
    ps->startColor = ParticleColor({1, 0, 0, 1}, {0, 0, 1, 1});
    ps->stopAction = ParticleStopAction::Disable;
    go->SetActive(true);  // plays on activation
    ASSERT_TRUE(ps->isPlaying());
    ASSERT_EQ(ps->particles().size(), 30u);
    float lo = 1, hi = 0;
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5);  // on the line between the two colours
        lo = std::min(lo, p.color.r);
        hi = std::max(hi, p.color.r);
    }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    // At 0.4 s the burst's 0.3 s particles have ended but the 0.5 s play has not, so the object
    // stays on; by 0.7 s both are over.
    StepSeconds(w, 0.4, 0.02f);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(w, 0.3, 0.02f);  // the play is over and the last particle gone
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);  // reused by a pool: plays again
    EXPECT_TRUE(ps->isPlaying());
}

TEST(RenderData, AnimatorRecordsTriggersByName) {
    World w;
    auto* anim = w.CreateObject("figure")->AddComponent<Animator>();
    const int walk = Animator::StringToHash("Walk");
    EXPECT_EQ(walk, Animator::StringToHash("Walk"));
    EXPECT_NE(walk, Animator::StringToHash("Grab"));
    anim->SetTrigger(walk);
    // A trigger given by name joins the same history as one given by hash, in call order.
    anim->SetTrigger("Grab");
    EXPECT_EQ(anim->lastTrigger(), Animator::StringToHash("Grab"));
    EXPECT_EQ(anim->state(), "Grab");
    EXPECT_EQ(anim->triggerHistory(), (std::vector<int>{walk, Animator::StringToHash("Grab")}));
    EXPECT_EQ(anim->triggerCount(), 2);
}
