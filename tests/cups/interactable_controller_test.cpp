// The drop-target base: the teglla visual is shown by an add and hidden by the first delayed hide.
#include <gtest/gtest.h>

#include "cups/InteractableController.h"
#include "recipes/Ingredient.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepSeconds;

namespace {

// The smallest drop target: a solid add shows the visual and hides it 0.7 s later, as a cup does.
struct Target : InteractableController {
    void AddIngredient(Ingredient& i) override { AddSolidIngredient(i, 0); }
    void AddSolidIngredient(Ingredient& i, float) override {
        ActivateTeglla(&i);
        DeactiveTeglla(0.7f);
    }
    void AddPowderIngredient(Ingredient& i, float d) override { AddSolidIngredient(i, d); }
    void AddLiquidIngredient(Ingredient&, float) override {}
};

struct Scene {
    World world;
    Target* target = nullptr;
    GameObject* holder = nullptr;
    Scene(bool withHolder) {
        GameObject* go = world.CreateObject("cup");
        target = go->AddComponent<Target>();
        if (withHolder) {
            holder = world.CreateObject("teglla", &go->transform());
            holder->SetActive(false);
            target->tegllaHolder = *holder;
        }
    }
};

TEST(TegllaVisual, TwoAddsHalfASecondApartHideItAfterTheFirstHide) {
    Scene s(true);
    Ingredient beans;
    s.target->AddIngredient(beans);
    EXPECT_TRUE(s.holder->activeSelf());
    StepSeconds(s.world, 0.5, 0.01f);
    s.target->AddIngredient(beans);
    StepSeconds(s.world, 0.15, 0.01f);
    EXPECT_TRUE(s.holder->activeSelf());  // 0.65 s after the first add
    StepSeconds(s.world, 0.1, 0.01f);
    EXPECT_FALSE(s.holder->activeSelf());  // 0.75 s: the first hide ran although the second add is recent
    s.holder->SetActive(true);
    StepSeconds(s.world, 0.5, 0.01f);
    EXPECT_FALSE(s.holder->activeSelf());  // the second hide ran too
}

TEST(TegllaVisual, PutsTheIngredientTextureOnTheSecondMaterial) {
    Scene s(true);
    auto* mesh = s.holder->AddComponent<MeshRenderer>();
    mesh->materials = {Material(), Material()};
    mesh->materials[1].SetTexture(Material::kBaseMap, "tex_sugar");
    s.target->tegllaMesh = *mesh;
    Ingredient beans;
    beans.tegellTexture = "tex_coffee_beans";
    s.target->AddIngredient(beans);
    EXPECT_EQ(mesh->materials[1].GetTexture("_BaseMap"), "tex_coffee_beans");
    EXPECT_EQ(mesh->materials[0].GetTexture("_BaseMap"), "");
    s.target->ActivateTeglla(nullptr);  // no ingredient: the texture stays
    EXPECT_EQ(mesh->materials[1].GetTexture("_BaseMap"), "tex_coffee_beans");
    mesh->materials.resize(1);  // a mesh without a second material is shown untouched
    s.target->ActivateTeglla(&beans);
    EXPECT_TRUE(s.holder->activeSelf());
}

TEST(TegllaVisual, ShowsWithoutAnIngredient) {
    Scene s(true);
    s.target->ActivateTeglla(nullptr);
    EXPECT_TRUE(s.holder->activeSelf());
}

TEST(TegllaVisual, ATargetWithoutHolderIgnoresBothOperations) {
    Scene bare(false);
    Ingredient beans;
    bare.target->AddIngredient(beans);  // nothing to show or hide, and nothing breaks
    StepSeconds(bare.world, 1.0);
    EXPECT_EQ(bare.target->tegllaHolder.Get(), nullptr);
}

TEST(TegllaVisual, AHideOfADestroyedTargetDoesNothing) {
    Scene s(true);
    Ingredient beans;
    s.target->AddIngredient(beans);
    GameObject* holder = s.world.CreateObject("kept");
    s.target->tegllaHolder = *holder;
    s.world.DestroyImmediate(&s.target->gameObject());
    StepSeconds(s.world, 1.0);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(s.world.scheduler().Count(), 0);
}

}  // namespace
