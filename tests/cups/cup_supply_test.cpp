// The cup supply: pools per size, requests, the spawn holder and its refill.
#include <gtest/gtest.h>

#include <memory>

#include "recipes/CustomerOrder.h"
#include "support/cup_scene.h"

using cups_test::CupScene;

TEST(CupSupply, PoolsAreBuiltOnTheFirstFrameAndGrowWhenAllCupsAreInUse) {
    CupScene scene;  // three cups made in advance
    ASSERT_EQ(scene.manager->spawnedCups.size(), 1u);
    // A reference rather than a copy, so the sizes and entries read below follow the pool as
    // requests make it grow.
    const auto& pool = scene.manager->spawnedCups.at(CupType::SmallCup);
    ASSERT_EQ(pool.size(), 3u);
    for (const CupModel& m : pool) {
        EXPECT_FALSE(m.obj->activeSelf());
        EXPECT_EQ(m.obj->transform().parent(), &scene.manager->transform());
    }
    std::vector<CupController*> taken;
    std::vector<size_t> poolSizes;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(scene.manager->RequestCup(CupType::SmallCup));
        poolSizes.push_back(pool.size());
    }
    // The first three requests use up the cups made in advance; the fourth and fifth find none
    // free and add one each, which gives 3, 3, 3, 4, 5.
    EXPECT_EQ(poolSizes, (std::vector<size_t>{3, 3, 3, 4, 5}));
    for (size_t i = 0; i < taken.size(); ++i) {
        ASSERT_NE(taken[i], nullptr);
        EXPECT_TRUE(taken[i]->gameObject().activeSelf());
        // Cups go out in pool order and a new one is added at the end, so request i matches entry
        // i.
        EXPECT_EQ(&taken[i]->gameObject(), pool[i].obj.Get());
    }
    // A released cup is the next one handed out; the pool does not shrink or grow.
    scene.Step();
    taken[1]->ReleseCupToPool();
    // The other four are still out, so any other answer would mean a cup handed out twice or a
    // pool of six.
    EXPECT_EQ(scene.manager->RequestCup(CupType::SmallCup), taken[1]);
    EXPECT_EQ(pool.size(), 5u);
    // A size without a pool gives null; growing applies only to sizes that have a template.
    EXPECT_EQ(scene.manager->RequestCup(CupType::LargeCup), nullptr);
    EXPECT_EQ(scene.manager->RequestCup(CupType::None), nullptr);
}

TEST(CupSupply, SpawnPutsOneCupOnTheFreeSpawnHolder) {
    CupScene scene;
    EXPECT_FALSE(scene.manager->SpawnCupController(CupType::None));
    EXPECT_FALSE(scene.manager->SpawnCupController(CupType::LargeCup));
    EXPECT_FALSE(scene.spawn->isOccupied);
    ASSERT_TRUE(scene.manager->SpawnCupController(CupType::SmallCup));
    CupController* cup = scene.spawn->GetCupController();
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->currCupHolder.Get(), scene.spawn);
    EXPECT_EQ(cup->transform().position(), scene.spawn->transform().position());
    EXPECT_FALSE(scene.manager->SpawnCupController(CupType::SmallCup)) << "the spawn holder is taken";
    scene.manager->TryToSpawnRandomCup();
    // A cup requested but left without a holder would count here as a second active one.
    EXPECT_EQ(scene.ActiveCups(), 1);
    // Moving it to a working holder frees the spawn holder and the next cup comes out at once.
    ASSERT_TRUE(scene.work->TryToPlaceCup(*cup));
    // No frame is stepped since the move, so the refill has to happen inside TryToPlaceCup.
    EXPECT_NE(scene.spawn->GetCupController(), nullptr);
    EXPECT_NE(scene.spawn->GetCupController(), cup);
    EXPECT_EQ(scene.ActiveCups(), 2);
}

TEST(CupSupply, RecipeWithoutACupPutsOutNothing) {
    CupScene scene;
    scene.recipes->recipes[1].cupType = CupType::None;
    scene.manager->TryToSpawnRandomCup();
    EXPECT_FALSE(scene.spawn->isOccupied);
    scene.recipes->recipes[1].cupType = CupType::MediumCup;  // a size with no template
    scene.manager->TryToSpawnRandomCup();
    EXPECT_FALSE(scene.spawn->isOccupied);
}

TEST(CupSupply, OrderDrivenCupMarksItsOrder) {
    CupScene scene;
    auto order = std::make_shared<CustomerOrder>();
    order->recipe = &scene.recipes->recipes[1];
    scene.manager->nextOrder.Fill([&]() -> std::shared_ptr<CustomerOrder> {
        return order->didSpawnCupForOrder ? nullptr : order;
    });
    scene.manager->TryToSpawnRecipeCup();
    EXPECT_TRUE(order->didSpawnCupForOrder);
    EXPECT_TRUE(scene.spawn->isOccupied);
    // With the spawn holder taken the next order gets no cup and stays unmarked.
    auto second = std::make_shared<CustomerOrder>();
    second->recipe = &scene.recipes->recipes[1];
    // This source hands out the order whatever its mark, unlike the first one, so only the taken
    // holder can be what keeps second unmarked.
    scene.manager->nextOrder.Fill([&] { return second; });
    scene.manager->TryToSpawnRecipeCup();
    EXPECT_FALSE(second->didSpawnCupForOrder);
}

// Templates are taken in list order: the first small cup gets its pool of three, the second logs
// one error and ends the building, so the large cup after it gets no pool although its size is not
// a repeat.
TEST(CupSupply, SecondTemplateOfASizeStopsThePoolBuilding) {
    platform::World world;
    testing_support::LogCapture log;
    world.BeginBuild();
    auto* manager = world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
    CupDesign small = cups_test::SmallCupDesign();
    CupDesign large = small;
    large.cupType = CupType::LargeCup;
    // The list must be filled before the first step, which is when the pools are built from it.
    manager->cupModels = {CupModel{CupType::SmallCup, MakeCupTemplate(small), {}},
                          CupModel{CupType::SmallCup, MakeCupTemplate(small), {}},
                          CupModel{CupType::LargeCup, MakeCupTemplate(large), {}}};
    world.EndBuild();
    world.Step(1.f / 60.f);
    EXPECT_EQ(manager->spawnedCups.size(), 1u);
    EXPECT_EQ(manager->spawnedCups.at(CupType::SmallCup).size(), 3u);
    EXPECT_EQ(log.Errors(), 1);
}

TEST(CupSupply, AReusedCupDoesNotUnseatTheCupNowOnItsOldHolder) {
    CupScene scene;
    CupController* a = scene.CupOnWorkingHolder();
    a->ReleseCupToPool();  // its link to the working holder stays, the holder is free
    ASSERT_FALSE(scene.work->isOccupied);
    CupController* b = scene.spawn->GetCupController();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(scene.work->TryToPlaceCup(*b));  // b now stands where a stood; a is put out again
    ASSERT_EQ(scene.spawn->GetCupController(), a);
    // Seating a on the spawn holder is the first moment its old link could be followed; freeing
    // work through it would unseat b.
    EXPECT_TRUE(scene.work->isOccupied);
    EXPECT_EQ(scene.work->GetCupController(), b);
    ASSERT_TRUE(scene.work2->TryToPlaceCup(*a));
    // Moving and then releasing a must each free only the holder a really stands on.
    EXPECT_EQ(scene.work->GetCupController(), b);
    a->ReleseCupToPool();
    EXPECT_EQ(scene.work->GetCupController(), b);
    EXPECT_EQ(scene.work2->GetCupController(), nullptr);
}
