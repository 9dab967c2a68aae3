// A fixed place on the counter where one cup stands. Its kind decides what happens there: a cup is
// filled only on a working holder; a serving holder refuses empty and served cups and offers its cup,
// every frame, to the customer waiting at the ordering spot of its queue line.
#pragma once
#include <cstdint>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ui.h"

class CupController;

class CupHolder : public platform::Component {
public:
    /// The per-frame "no client" line is written at most this often (seconds) while a cup waits.
    static constexpr double kNoClientLogInterval = 1.0;

    CupHolderType cupHolderType = CupHolderType::SavingHolder;
    int32_t routeIndex = -1;  // serving holder: the queue line it serves; -1 none
    bool isOccupied = false;
    platform::Ref<CupController> currentCupController;
    platform::Ref<platform::Text> sizeLabel;  // serving holder: the cup size its customer's drink needs

    /// Serving holder: shows the size the waiting customer's drink needs ("large cup"); None hides it.
    void ShowNeededSize(CupType size);

    /// Puts the cup here (snapped, rotation zeroed, linked both ways) and asks the supply for a new
    /// cup. Refused when occupied, or on a serving holder for a served or empty cup.
    bool TryToPlaceCup(CupController& cupController);
    /// Frees the holder (the cup keeps its own link).
    void RemoveCup();
    CupController* GetCupController() const { return currentCupController.Get(); }
    bool IsOccupied() const { return isOccupied; }

    /// The serving check.
    void Update() override;
    std::string TypeName() const override { return "CupHolder"; }

private:
    double lastNoClientLog_ = -1e9;
};
