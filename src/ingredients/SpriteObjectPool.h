// The pool of flying product icons: a number made up front, one more whenever every icon is in the
// air. An inactive icon is free; the pool never shrinks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/World.h"

class MovingSprite;

class SpriteObjectPool : public platform::Component {
public:
    platform::Template spriteTemplate;  // one flying icon (carries a MovingSprite)
    int32_t initialPoolSize = 10;
    std::vector<platform::Ref<MovingSprite>> pooledSprites;  // every icon made

    /// Makes initialPoolSize icons, inactive, under this pool.
    void Awake() override;
    /// The first icon not active in the hierarchy (returned inactive: the caller switches it on), or
    /// a new one appended to the pool when all are in use. nullptr without a template.
    MovingSprite* GetPooledSprite();

    std::string TypeName() const override { return "SpriteObjectPool"; }

private:
    MovingSprite* MakeSprite();
};
