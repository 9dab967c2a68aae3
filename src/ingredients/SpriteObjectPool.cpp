// The pool of flying product icons.
#include "ingredients/SpriteObjectPool.h"

#include "ingredients/MovingSprite.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

// Keeps icons for reuse, with inactivity in the hierarchy as the only mark of a free one: there is
// no release call, so an icon is handed back by switching it off. Waking fills the pool through
// MakeSprite, which GetPooledSprite also uses to grow it by one.
void SpriteObjectPool::Awake() {
    pooledSprites.clear();
    // Stopping here avoids one warning from MakeSprite for each icon of the initial size.
    if (!spriteTemplate) return;
    for (int32_t i = 0; i < initialPoolSize; ++i) MakeSprite();
}

MovingSprite* SpriteObjectPool::MakeSprite() {
    if (!spriteTemplate) {
        platform::Log::Warning("SpriteObjectPool: no icon template, so no product icon can fly");
        return nullptr;
    }
    platform::World& world = gameObject().world();
    platform::GameObject* copy = world.Instantiate(spriteTemplate);
    if (!copy) return nullptr;
    copy->SetActive(false);
    copy->transform().SetParent(&transform(), false);  // keeps the template's local placement
    auto* sprite = copy->GetComponent<MovingSprite>();
    if (!sprite) {
        platform::Log::Warning("SpriteObjectPool: the icon template \"" + spriteTemplate.name +
                               "\" has no MovingSprite");
        world.Destroy(copy);
        return nullptr;
    }
    pooledSprites.emplace_back(*sprite);
    return sprite;
}

MovingSprite* SpriteObjectPool::GetPooledSprite() {
    // A caller that asks again before activating its icon gets the same one twice.
    for (const auto& ref : pooledSprites)
        if (MovingSprite* s = ref.Get(); s && !s->gameObject().activeInHierarchy()) return s;
    return MakeSprite();
}
