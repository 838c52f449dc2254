#pragma once

#include "capi_ceiling.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// Times of several rounds by measure; prints each measure's median with its
// range, against a baseline measured in the same rounds and an aim.
class Rounds {
public:
    void add(const char* what, double ms) { times_[what].push_back(ms); }
    void print(const char* what, const char* base, double aimMs) {
        const auto [m, lo, hi] = stats(what);
        std::printf("  %-34s %8.1f ms (%.1f-%.1f)", what, m, lo, hi);
        if (base) {
            const double b = std::get<0>(stats(base));
            std::printf("  baseline %.1f ms, ratio %.2f", b, b > 0 ? m / b : 0);
        }
        if (aimMs > 0)
            std::printf("  aim <= %.0f ms %s", aimMs, m <= aimMs ? "ok" : "MISSED");
        std::printf("\n");
    }

private:
    std::tuple<double, double, double> stats(const char* what) {
        std::vector<double> v = times_[what];
        std::sort(v.begin(), v.end());
        return {v[v.size() / 2], v.front(), v.back()};
    }
    std::map<std::string, std::vector<double>> times_;
};

inline double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The baseline of a report: each select stepped through the C API; returns
// milliseconds and adds the rows read to `rows`.
template <size_t N> double scanAll(const QString& path, const char* const (&sqls)[N], int& rows) {
    double ms = 0;
    rows = 0;
    for (const char* sql : sqls) {
        int n = 0;
        ms += ceiling::readRows(path, QString::fromUtf8(sql), &n);
        rows += n;
    }
    return ms;
}
