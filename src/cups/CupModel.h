// One cup of the supply: its size and its object. In the authored list the entry carries the template
// of that size; in the pools it carries one instantiated cup.
#pragma once
#include "core/SharedTypes.h"
#include "platform/GameObject.h"
#include "platform/World.h"

struct CupModel {
    CupType cupType = CupType::None;
    platform::Template objTemplate;          // authored list: the cup template of this size
    platform::Ref<platform::GameObject> obj;  // pools: the pooled cup (carries a CupController)
};
