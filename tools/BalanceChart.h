// The balance report's outputs: the day table as CSV and a picture (SVG) of money, experience and
// level per day, for a designer to open after changing a tunable of the scene data.
#pragma once
#include <string>
#include <vector>

#include "bot/DayLedger.h"

namespace balance {

/// The experience needed for one level, to draw experience as one rising total across levels.
struct ChartInfo {
    int levelUpXp = 1000;
    std::string title;  // e.g. the scene folder and the seed
};

std::string DaysCsv(const std::vector<bot::DayRow>& days);
std::string DaysSvg(const std::vector<bot::DayRow>& days, const ChartInfo& info);

}  // namespace balance
