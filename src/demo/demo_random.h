#pragma once

#include <QtGlobal>
#include <cstdint>
#include <random>
#include <vector>

namespace demo {

// Draws from one seeded engine with plain modulo arithmetic, so that a seed
// gives the same database whatever standard library built the program.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // A whole number from lo to hi, both included.
    int between(int lo, int hi) {
        return lo + static_cast<int>(engine_() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    // True with probability p.
    bool chance(double p) { return engine_() < p * 4294967296.0; }
    // An amount from lo to hi in steps of `step`.
    int rounded(int lo, int hi, int step) { return between(lo / step, hi / step) * step; }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    // An index chosen by weight.
    int weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = between(0, total - 1);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return static_cast<int>(i);
            r -= weights[i];
        }
        return static_cast<int>(weights.size()) - 1;
    }

private:
    std::mt19937 engine_;
};

} // namespace demo
