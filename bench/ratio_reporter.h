#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The console report, then each measure against a baseline measured in the
// same run: medians of the repetitions with their range and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Measure {
        std::string function; // the benchmark's function name
        std::string label;
        double aim = 0; // the ratio aimed at; 0: none
    };

    RatioReporter(Measure baseline, std::vector<Measure> measures)
        : ConsoleReporter(OO_Tabular), baseline_(std::move(baseline)),
          measures_(std::move(measures)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints `title` and a line for the baseline and each measure that ran.
    void printRatios(const std::string& title) const;

private:
    Measure baseline_;
    std::vector<Measure> measures_;
    std::map<std::string, std::vector<double>> times_;
};
