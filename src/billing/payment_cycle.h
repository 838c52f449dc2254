#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Clock;

namespace billing {

// The payment cycles in the order the check-in list offers them. The database
// holds these exact texts in client_into.jzlx and cb.jzlx.
const QStringList& cycleTexts();
// "月交租", the cycle an empty cycle counts as where a default is needed.
const QString& monthlyCycle();

// Months one period of the cycle covers (12, 24 ... 600 for the year cycles);
// none for "按天交租" and for any text that is not a cycle.
std::optional<int> CycleMonths(const QString& cycle);

// A payment day as stored in jfdate: a day of the month (a day past the end of
// the month it is applied to falls on the last day), "0" for the last day of
// the month, or "00", a stated day equal to the last day of the month.
class Payday {
public:
    // Empty, negative or non-numeric text is no payday.
    static std::optional<Payday> parse(const QString& text);
    // The integer form of the jfdate column: 0 is the last day of the month.
    static Payday fromDay(int day);

    bool isMonthEnd() const { return kind_ == Kind::MonthEnd; }
    bool isStatedMonthEnd() const { return kind_ == Kind::StatedMonthEnd; }
    // The day as stored, before any clamping; "0" and "00" give 0.
    int statedDay() const { return kind_ == Kind::Day ? day_ : 0; }
    // The day it falls on in the given month.
    int dayIn(int year, int month) const;
    QDate in(int year, int month) const { return QDate(year, month, dayIn(year, month)); }
    QDate in(QDate month) const { return in(month.year(), month.month()); }

private:
    enum class Kind { Day, MonthEnd, StatedMonthEnd };
    Payday(Kind kind, int day) : kind_(kind), day_(day) {}
    Kind kind_;
    int day_;
};

// The settlement day a new tenancy gets from cs.mrjz: the setting itself, or,
// for -1, a day derived from the start date (the 1st, 30th and 31st give the
// month end, any other day d gives d - 1).
int defaultPayday(int mrjz, QDate start);
// The same for a record created today.
int defaultPayday(int mrjz, const Clock& clock);

// Settlement months are "yyyymm" texts; an invalid text gives an invalid date
// (the first of the month otherwise) and an invalid date gives an empty text.
QDate monthStart(const QString& yyyymm);
QString monthKey(QDate date);
// A day or month number as two digits ("05"), as bills store them.
QString twoDigits(int n);

} // namespace billing
