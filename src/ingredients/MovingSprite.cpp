// A flying product icon.
#include "ingredients/MovingSprite.h"

#include "platform/GameObject.h"

// Both lookups happen once, on waking, so later code uses the stored references.
void MovingSprite::Awake() {
    rectTransform = gameObject().GetComponent<platform::RectTransform>();
    image = gameObject().GetComponent<platform::Image>();
}
