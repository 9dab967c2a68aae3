// The queue pool of drag images and the pool of flying icons.
#include <gtest/gtest.h>

#include "ingredients/IngredientController.h"
#include "ingredients/IngredientControllerPool.h"
#include "ingredients/MovingSprite.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/GameObject.h"
#include "scenes/shelf_section.h"

// Images are returned in the opposite order to which they were taken, so the result tells a queue
// from a stack: b went back first and comes out first.
TEST(IngredientControllerPool, MakesOneWhenEmptyAndHandsBackReturnedImagesFirstInFirstOut) {
    platform::World world;
    auto* pool = world.CreateObject("DragImagePool")->AddComponent<IngredientControllerPool>();
    pool->ingredientControllerTemplate = DragImageTemplate(ShelfDesign{});
    IngredientController* a = pool->GetIngredientController();
    IngredientController* b = pool->GetIngredientController();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "a held image is not handed out twice";
    EXPECT_TRUE(a->gameObject().activeSelf());
    pool->ReturnIngredientController(*b);
    pool->ReturnIngredientController(*a);
    // Returning an image switches it off and puts it under the pool's own transform, wherever it
    // was while in use.
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->GetIngredientController(), b);
    EXPECT_EQ(pool->GetIngredientController(), a);
}

// A free icon is one whose object is switched off. The pool does not switch it on when handing it
// out, so a caller who forgets to do so would be given the same icon again at the next request.
TEST(SpriteObjectPool, HandsOutTheFirstFreeIconInOrder) {
    platform::World world;
    world.BeginBuild();
    auto* pool = world.CreateObject("Icons")->AddComponent<SpriteObjectPool>();
    pool->spriteTemplate = FlyingIconTemplate(ShelfDesign{});
    pool->initialPoolSize = 3;
    world.EndBuild();
    ASSERT_EQ(pool->pooledSprites.size(), 3u);
    for (const auto& icon : pool->pooledSprites) {
        EXPECT_FALSE(icon->gameObject().activeSelf());
        EXPECT_EQ(icon->transform().parent(), &pool->transform());
    }
    MovingSprite* first = pool->GetPooledSprite();
    EXPECT_EQ(first, pool->pooledSprites[0].Get());
    EXPECT_FALSE(first->gameObject().activeSelf()) << "the caller switches it on";
    first->gameObject().SetActive(true);
    EXPECT_EQ(pool->GetPooledSprite(), pool->pooledSprites[1].Get());
    // Switching off frees the icon without a return call, and the search starts from the front, so
    // the first icon comes before the unused third.
    first->gameObject().SetActive(false);
    EXPECT_EQ(pool->GetPooledSprite(), first);
}
