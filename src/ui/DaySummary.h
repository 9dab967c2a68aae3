// The finished day's line on the day-complete panel: how many were served, how many perfectly, and
// what the day earned.
#pragma once
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Hook.h"
#include "platform/Object.h"

namespace platform {
class Text;
}

/// Fills `summaryText` from the day's counts while its panel shows, so money still landing after
/// the last serve is counted as it arrives. The format's "{served}", "{perfect}" and "{earned}" are
/// replaced by the numbers.
class DaySummary : public platform::Component {
public:
    platform::Ref<platform::Text> summaryText;
    std::string format = "{served} served, {perfect} perfect, {earned} earned";
    /// The day's income, formatted as the money display shows it; nullopt (and unfilled) without a
    /// money manager, which leaves the line empty. Filled by the scene wiring.
    platform::Hook<std::optional<std::string>()> earnedToday;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    /// The text for the given counts (the earned amount already formatted).
    std::string Describe(int served, int perfect, const std::string& earned) const;
    std::string TypeName() const override { return "DaySummary"; }

private:
    void Refresh();
};
