/*
 * Maps cycle texts to month counts through one table whose order is the order the list offers,
 * with the monthly cycle first. Payday parses jfdate texts and places the day in a given month,
 * clamping to the month's length. The remaining functions derive a default payday, convert between
 * "yyyymm" keys and dates and give two-digit day and month texts. CycleMonths looks up the
 * position in cycleTexts and reads kCycles at that position, so the two must stay in the same
 * order.
 */
#include "payment_cycle.h"

#include "clock.h"

#include <array>

namespace billing {

namespace {

struct CycleInfo {
    const char* text;
    int months; // 0: the cycle has no month count
};

// Adding a cycle means changing the array size as well; a month count of 0 marks a cycle without
// months.
constexpr std::array<CycleInfo, 21> kCycles = {{
    {"月交租", 1},      {"双月交租", 2},   {"季度交租", 3},   {"四月交租", 4},   {"五月交租", 5},
    {"半年交租", 6},    {"七月交租", 7},   {"八月交租", 8},   {"九月交租", 9},   {"十月交租", 10},
    {"十一月交租", 11}, {"年交租", 12},    {"2年交租", 24},   {"3年交租", 36},   {"5年交租", 60},
    {"10年交租", 120},  {"20年交租", 240}, {"30年交租", 360}, {"40年交租", 480}, {"50年交租", 600},
    {"按天交租", 0},
}};

} // namespace

const QStringList& cycleTexts() {
    // Built once on first use; the static initialisation is thread-safe.
    static const QStringList texts = [] {
        QStringList list;
        for (const CycleInfo& c : kCycles)
            list << QString::fromUtf8(c.text);
        return list;
    }();
    return texts;
}

const QString& monthlyCycle() {
    return cycleTexts().first();
}

std::optional<int> CycleMonths(const QString& cycle) {
    // An exact match only: a text with spaces or of any other spelling gives -1 and so no month
    // count.
    const qsizetype i = cycleTexts().indexOf(cycle);
    if (i < 0 || kCycles[static_cast<size_t>(i)].months == 0)
        return std::nullopt;
    return kCycles[static_cast<size_t>(i)].months;
}

std::optional<Payday> Payday::parse(const QString& text) {
    const QString t = text.trimmed();
    // "00" is checked before toInt, which would read it as 0, the plain month end.
    if (t == QLatin1String("00"))
        return Payday(Kind::StatedMonthEnd, 0);
    bool ok = false;
    const int day = t.toInt(&ok);
    // Empty text fails toInt; a day above 31 is accepted here and clamped later by dayIn.
    if (!ok || day < 0)
        return std::nullopt;
    return fromDay(day);
}

Payday Payday::fromDay(int day) {
    return day == 0 ? Payday(Kind::MonthEnd, 0) : Payday(Kind::Day, day);
}

int Payday::dayIn(int year, int month) const {
    const int last = QDate(year, month, 1).daysInMonth();
    // Example: day 31 in April falls on the 30th; the month end and the stated month end both give
    // the last day.
    return kind_ == Kind::Day ? qMin(day_, last) : last;
}

int defaultPayday(int mrjz, QDate start) {
    // Any setting other than -1 is returned as it stands.
    if (mrjz != -1)
        return mrjz;
    const int d = start.day();
    // Example: a start on the 15th gives 14; the 1st, 30th and 31st give 0, the month end.
    return (d == 1 || d >= 30) ? 0 : d - 1;
}

int defaultPayday(int mrjz, const Clock& clock) {
    return defaultPayday(mrjz, clock.today());
}

QDate monthStart(const QString& yyyymm) {
    if (yyyymm.size() != 6)
        return {};
    bool okYear = false;
    bool okMonth = false;
    const int year = QStringView(yyyymm).left(4).toInt(&okYear);
    const int month = QStringView(yyyymm).mid(4).toInt(&okMonth);
    if (!okYear || !okMonth)
        return {};
    // A month outside 1 to 12, as in "202413", makes QDate invalid.
    return QDate(year, month, 1);
}

// Asked for several times per bill: Qt's date formatter costs more than the
// rest of the month's arithmetic.
QString monthKey(QDate date) {
    if (!date.isValid())
        return {};
    // Example: March 2024 gives 2024 * 100 + 3 = 202403; years outside four digits go through the
    // formatter.
    if (date.year() >= 1000 && date.year() <= 9999)
        return QString::number(date.year() * 100 + date.month());
    return date.toString(QStringLiteral("yyyyMM"));
}

QString twoDigits(int n) {
    // Texts for 0 to 99 are built once; other numbers are formatted on each call.
    static const std::array<QString, 100> texts = [] {
        std::array<QString, 100> t;
        for (int i = 0; i < 100; ++i)
            t[static_cast<std::size_t>(i)] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return t;
    }();
    if (n >= 0 && n < 100)
        return texts[static_cast<std::size_t>(n)];
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace billing
