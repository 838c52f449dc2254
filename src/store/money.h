#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// An amount of money in whole fen. Formulas that divide compute in double and
// become Money through exactly one of the two rounding rules below.
class Money {
public:
    constexpr Money() = default;
    // The largest amount the program keeps and writes in capitals: amounts are
    // refused from 10^13 yuan on, well before whole fen overflow 64 bits.
    static constexpr double kLimitYuan = 1e13;
    static bool fits(double yuan);
    inline static const QString kTooLarge =
        QStringLiteral("金额超出范围，金额的绝对值必须小于10000000000000元(十万亿元)!");
    static constexpr Money fromFen(std::int64_t fen) { return Money(fen); }
    // Two decimals, halves away from zero, robust to binary noise (2.675 -> 2.68).
    // An amount beyond the limit saturates at it instead of wrapping around;
    // inputs are refused earlier with kTooLarge.
    static Money fromYuan(double yuan);
    // The whole-unit rule: round(x + 0.01), ties to even, so exact halves go up.
    static Money wholeUnits(double yuan);
    // The rule a setting selects: whole units when `whole`, else two decimals.
    static Money rounded(double yuan, bool whole) {
        return whole ? wholeUnits(yuan) : fromYuan(yuan);
    }
    // Accepts "12", "12.5", "-3.25", " 7 "; empty reads as zero. Rejects anything
    // else, amounts beyond the limit included.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t fen() const { return fen_; }
    double yuan() const { return static_cast<double>(fen_) / 100.0; }
    bool isZero() const { return fen_ == 0; }
    // "1234.50", "-3.00"
    QString toString() const;

    constexpr Money operator+(Money o) const { return Money(fen_ + o.fen_); }
    constexpr Money operator-(Money o) const { return Money(fen_ - o.fen_); }
    constexpr Money operator-() const { return Money(-fen_); }
    constexpr Money operator*(std::int64_t n) const { return Money(fen_ * n); }
    Money& operator+=(Money o) {
        fen_ += o.fen_;
        return *this;
    }
    Money& operator-=(Money o) {
        fen_ -= o.fen_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t fen) : fen_(fen) {}
    std::int64_t fen_ = 0;
};

Q_DECLARE_METATYPE(Money)

// Rounds a double to two decimals with the same rule as Money::fromYuan, for
// quantities that are not money (usages, rates) but are stored as num.
double roundTo2(double x);
