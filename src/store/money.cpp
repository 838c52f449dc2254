#include "money.h"

#include <cfenv>
#include <cmath>

namespace {
// Half a fen is 0.005 yuan; values this close to a half are treated as the
// half they were meant to be (binary doubles cannot hold 2.675 exactly).
constexpr double kNoise = 1e-7;

constexpr std::int64_t kLimitFen = static_cast<std::int64_t>(Money::kLimitYuan) * 100;

std::int64_t roundHalfAway(double scaled) {
    return static_cast<std::int64_t>(std::llround(scaled + std::copysign(kNoise, scaled)));
}
} // namespace

bool Money::fits(double yuan) {
    return std::isfinite(yuan) && std::fabs(yuan) < kLimitYuan;
}

Money Money::fromYuan(double yuan) {
    if (!std::isfinite(yuan))
        return Money();
    if (!fits(yuan))
        return Money(yuan < 0 ? -kLimitFen : kLimitFen);
    return Money(roundHalfAway(yuan * 100.0));
}

Money Money::wholeUnits(double yuan) {
    if (!std::isfinite(yuan))
        return Money();
    if (!fits(yuan))
        return fromYuan(yuan);
    // nearbyint honours the current rounding mode, which is ties-to-even by default.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double units = std::nearbyint(yuan + 0.01);
    std::fesetround(saved);
    return Money(static_cast<std::int64_t>(units) * 100);
}

std::optional<Money> Money::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !fits(v))
        return std::nullopt;
    return fromYuan(v);
}

QString Money::toString() const {
    const std::int64_t a = fen_ < 0 ? -fen_ : fen_;
    return QStringLiteral("%1%2.%3")
        .arg(fen_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(static_cast<int>(a % 100), 2, 10, QLatin1Char('0'));
}

double roundTo2(double x) {
    return static_cast<double>(Money::fromYuan(x).fen()) / 100.0;
}
