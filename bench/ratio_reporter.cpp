/*
 * Collects each benchmark repetition's adjusted real time by function name while the console
 * report prints. Afterwards it prints the baseline and each measure that ran, with its median,
 * range and ratio to the baseline's median.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace {

// Sorts a copy of the values. For an even count it takes the upper of the two middle values, so
// four values give the third; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void line(const RatioReporter::Measure& m, const std::vector<double>& v, double baselineMs) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double ms = median(v);
    // A zero baseline median gives ratio 0, which then counts as ok against any aim.
    const double ratio = baselineMs > 0 ? ms / baselineMs : 0;
    std::printf("  %-56s %7.0f ms (%.0f-%.0f)  ratio %5.2f", m.label.c_str(), ms, *lo, *hi, ratio);
    if (m.aim > 0)
        std::printf("  aim <= %.1f %s", m.aim, ratio <= m.aim ? "ok" : "MISSED");
    std::printf("\n");
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
        if (r.run_type == Run::RT_Iteration)
            times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
}

void RatioReporter::printRatios(const std::string& title) const {
    const auto base = times_.find(baseline_.function);
    // Nothing prints if the baseline never ran, not even the title.
    if (base == times_.end())
        return;
    const double baselineMs = median(base->second);
    std::printf("\n%s (medians of %zu rounds, range):\n", title.c_str(), base->second.size());
    line(baseline_, base->second, baselineMs);
    for (const Measure& m : measures_)
        if (const auto r = times_.find(m.function); r != times_.end())
            line(m, r->second, baselineMs);
}
