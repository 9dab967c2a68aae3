// The first-day guide: a hand shows each gesture of making a drink once, the first time the game
// needs it (on whatever day that is): the cup to a holder, an ingredient to the cup, beans into the
// coffee machine, its lever, the drink to the customer. A gesture the player makes is learnt and
// never shown again (kept in the stored settings). The guide takes no taps but its skip button's
// and stops no time, so the built-in player and the reports are the same with it. The new-recipe
// pop-up and the recipe book come first: the hand waits while they are open.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "input/HandController.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ui.h"

enum class GuideStep { CupToHolder, IngredientToCup, BeansToMachine, PullLever, Serve };
inline constexpr int kGuideStepCount = 5;

/// Where the hand goes for a step: from a screen point to another (a tap when they are equal).
struct GuideGesture {
    GuideStep step = GuideStep::CupToHolder;
    platform::Vector2 from{0};
    platform::Vector2 to{0};
};

class FirstDayGuide : public platform::Component {
public:
    platform::Ref<HandController> hand;                  // its image is the hand
    platform::Ref<platform::Text> caption;               // what to do, in words
    platform::Ref<platform::GameObject> captionBox;      // the caption's box, shown with the hand
    platform::Ref<platform::GameObject> skipButton;      // shown with the hand
    /// The caption of each step, in GuideStep order.
    std::array<std::string, kGuideStepCount> captions = {
        "Drag the cup onto a holder", "Drag an ingredient onto the cup", "Drag the beans into the coffee machine",
        "Tap the lever to brew", "Drag the drink to the customer"};
    float settleSeconds = 0.6f;   // a step waits this long after it falls due (the pop-up comes first)
    float gestureSeconds = 1.4f;  // one pass of the hand

    /// The stored-settings key of a learnt step.
    static const char* KeyOf(GuideStep step);
    /// Turns the guide off for this run (the command line's --no-guide); a new World turns it on.
    static void SetOffForThisRun(bool off);
    static bool offForThisRun();

    void Update() override;
    /// True once the step is learnt (or the guide skipped).
    bool Learnt(GuideStep step) const;
    /// Marks every step learnt (the skip button).
    void Skip();
    /// Forgets every learnt step, so each gesture is shown again when next needed (the pause menu).
    void ShowAgain();
    /// The step the hand shows now, if any.
    std::optional<GuideStep> shown() const { return shown_; }

    /// The gesture the game needs now, learnt or not (none while nothing is to be done).
    std::optional<GuideGesture> NeededGesture() const;
    /// Which steps the scene shows done now (the player made the gesture).
    void NoteDoneSteps();

    std::string TypeName() const override { return "FirstDayGuide"; }

private:
    void Show(const GuideGesture& gesture);
    void Hide();
    std::optional<GuideStep> shown_;
    std::optional<GuideStep> due_;  // the step falling due, since dueSince_
    double dueSince_ = 0;
    double shownSince_ = 0;
    // Whether every step was learnt, as of the settings' version then (read once per change of them).
    bool allLearnt_ = false;
    uint64_t learntVersion_ = ~0ull;
};
