// Writing the day table and drawing its three curves.
#include "tools/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace balance {
namespace {

// Turns the rows of played days into a CSV table and into one SVG picture with plots for money,
// experience and level. The picture is made by collecting the rows into series with one value per
// day and letting the panel function draw them one below the other. That function picks a round
// scale from the largest value and maps day index and value to pixels. Both writers build the text
// in memory and return it, leaving the saving to the caller.
std::string Num(double v) {
    char buf[32];
    // Six significant digits without trailing zeros: 50 stays 50, while 1234567 becomes
    // 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Replaces character by character, so the ampersand of a replacement is not escaped again. Quotes
// stay as they are, so the result belongs between tags, not in an attribute.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

/// A round step for about `ticks` grid lines up to `top`.
double NiceStep(double top, int ticks) {
    // The lower bound keeps the logarithm below finite when the largest value is 0.
    const double raw = std::max(top, 1e-9) / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // For a top of 430 and 5 ticks, raw is 86 and p is 10; 10, 20 and 50 are too small, so the
    // step is 100.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

// Values go in day order and pair by index with the day numbers, so both must have the same
// length. The colour goes into the SVG unescaped.
struct Series {
    std::string name;
    std::string color;
    std::vector<double> values;
};

// One panel: a titled plot with a y grid, the day numbers under it and one polyline per series.
void Panel(std::ostringstream& svg, double top, const std::string& title, const std::vector<Series>& series,
           const std::vector<int>& dayNumbers, bool wholeNumbers) {
    const double x0 = 70, width = 620, height = 170;
    const double y0 = top + 30;
    double maxV = 0;
    for (const Series& s : series)
        for (double v : s.values) maxV = std::max(maxV, v);
    // Levels and experience get no fractional grid: a highest level of 1 would give a step of 0.2,
    // which is raised to 1.
    const double step = wholeNumbers ? std::max(1.0, std::ceil(NiceStep(maxV, 5))) : NiceStep(maxV, 5);
    // Rounds the top up to a full step, so 430 with step 100 gives 500. It is at least one step,
    // so the division in Y is never by zero.
    const double yMax = std::max(step, std::ceil(maxV / step) * step);
    const size_t n = dayNumbers.size();
    // A single day goes in the middle, which also avoids dividing by n - 1 = 0.
    auto X = [&](size_t i) { return n <= 1 ? x0 + width / 2 : x0 + width * static_cast<double>(i) / static_cast<double>(n - 1); };
    // SVG counts y downwards, so the value is taken off the bottom edge: 0 lands on the bottom,
    // yMax on the top.
    auto Y = [&](double v) { return y0 + height - height * v / yMax; };

    svg << "<text x='" << x0 << "' y='" << top + 18 << "' font-size='16' font-weight='bold'>" << Escape(title) << "</text>\n";
    // Adding the step again and again gathers rounding errors; the extra hundredth of a step keeps
    // the top line from being lost.
    for (double v = 0; v <= yMax + step * 0.01; v += step) {
        svg << "<line x1='" << x0 << "' x2='" << x0 + width << "' y1='" << Num(Y(v)) << "' y2='" << Num(Y(v))
            << "' stroke='#ddd'/>\n";
        svg << "<text x='" << x0 - 8 << "' y='" << Num(Y(v) + 4) << "' font-size='11' text-anchor='end'>" << Num(v)
            << "</text>\n";
    }
    // Up to 29 days are all numbered, from 30 on every second one, and so on; the last day gets
    // its number in any case.
    const size_t labelEvery = std::max<size_t>(1, n / 15);
    for (size_t i = 0; i < n; ++i) {
        if (i % labelEvery != 0 && i + 1 != n) continue;
        svg << "<text x='" << Num(X(i)) << "' y='" << y0 + height + 16 << "' font-size='11' text-anchor='middle'>"
            << dayNumbers[i] << "</text>\n";
    }
    svg << "<rect x='" << x0 << "' y='" << y0 << "' width='" << width << "' height='" << height
        << "' fill='none' stroke='#888'/>\n";
    double legendX = x0 + width - 10;
    // The legend is filled from the right, so going backwards makes it read in the given order. It
    // also draws the first series last, on top of the others.
    for (auto it = series.rbegin(); it != series.rend(); ++it) {
        const Series& s = *it;
        std::string points;
        for (size_t i = 0; i < s.values.size(); ++i) points += Num(X(i)) + "," + Num(Y(s.values[i])) + " ";
        svg << "<polyline fill='none' stroke='" << s.color << "' stroke-width='2.5' points='" << points << "'/>\n";
        for (size_t i = 0; i < s.values.size(); ++i)
            svg << "<circle cx='" << Num(X(i)) << "' cy='" << Num(Y(s.values[i])) << "' r='3' fill='" << s.color << "'/>\n";
        // An estimate of the entry's width: 14 for the colour box and its gap, 7 for each byte of
        // the name, so "level" takes 49.
        const double w = 14 + 7.0 * static_cast<double>(s.name.size());
        legendX -= w;
        svg << "<rect x='" << Num(legendX) << "' y='" << top + 8 << "' width='10' height='10' fill='" << s.color << "'/>\n";
        svg << "<text x='" << Num(legendX + 14) << "' y='" << top + 17 << "' font-size='12'>" << Escape(s.name)
            << "</text>\n";
        legendX -= 10;
    }
}

}  // namespace

std::string DaysCsv(const std::vector<bot::DayRow>& days) {
    std::ostringstream out;
    out << "day,customers,served,perfect_serves,money_earned,money_held,level,experience,lines_bought\n";
    // The fields must stay in the order of the header above; without days only the header is
    // written.
    for (const bot::DayRow& d : days)
        out << d.day << ',' << d.customers << ',' << d.served << ',' << d.perfect << ',' << Num(d.moneyEarned) << ','
            << Num(d.moneyHeld) << ',' << d.level << ',' << d.experience << ',' << d.linesBought << '\n';
    return out.str();
}

std::string DaysSvg(const std::vector<bot::DayRow>& days, const ChartInfo& info) {
    std::vector<int> dayNumbers;
    Series held{"money held", "#2f7d32", {}}, earned{"money earned that day", "#9ccc65", {}};
    Series xp{"experience (all levels)", "#1565c0", {}};
    Series level{"level", "#ef6c00", {}};
    for (const bot::DayRow& d : days) {
        dayNumbers.push_back(d.day);
        held.values.push_back(d.moneyHeld);
        earned.values.push_back(d.moneyEarned);
        // Adds up the levels already passed, with the same cost for each, so the curve does not
        // drop at a level-up: level 3 with 30 points at 150 per level gives 2 * 150 + 30 = 330.
        xp.values.push_back(static_cast<double>(d.level - 1) * info.levelUpXp + d.experience);
        level.values.push_back(d.level);
    }
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='720' height='790' viewBox='0 0 720 790' "
           "font-family='sans-serif'>\n<rect width='720' height='790' fill='white'/>\n";
    svg << "<text x='360' y='24' font-size='18' text-anchor='middle' font-weight='bold'>Balance: "
        << Escape(info.title) << "</text>\n";
    // The panels start 250 apart. One reaches 216 below its top, down to the day numbers, so the
    // last ends at 756, above the caption at 780.
    Panel(svg, 40, "Money", {held, earned}, dayNumbers, false);
    Panel(svg, 290, "Experience", {xp}, dayNumbers, true);
    Panel(svg, 540, "Level", {level}, dayNumbers, true);
    svg << "<text x='360' y='780' font-size='12' text-anchor='middle'>day</text>\n</svg>\n";
    return svg.str();
}

}  // namespace balance
