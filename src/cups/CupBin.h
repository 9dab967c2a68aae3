// The bin on the counter: a cup dropped on it goes back to the cup supply with whatever was in it
// (nothing is paid, earned or given back to the shelf), its holder is freed, and the bin gives a
// short puff and a thump of its own. It takes cups only, and none that a customer has taken or that
// is still pouring.
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Render.h"

class CupController;

class CupBin : public platform::Component {
public:
    platform::Ref<platform::ParticleSystem> puff;  // played once per binned cup
    platform::Ref<platform::GameObject> lid;       // tips open for a moment when a cup goes in
    int32_t binnedCups = 0;                        // since the scene was built

    /// Takes the cup; false (and the cup untouched) for a handed-over or pouring cup.
    bool TryToBinCup(CupController& cup);

    void Update() override;
    std::string TypeName() const override { return "CupBin"; }

private:
    float lidOpen_ = 0;  // seconds the lid still stays open
};
