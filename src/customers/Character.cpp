// One figure a customer can show.
#include "customers/Character.h"

void Character::Awake() {
    animator = gameObject().GetComponent<platform::Animator>();
    PlayWalkAnimation();
}

void Character::Fire(int trigger) {
    if (platform::Animator* a = animator.Get()) a->SetTrigger(trigger);
}
