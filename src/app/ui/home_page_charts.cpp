// The home page's charts: occupancy, income against expense, arrears by age.
#include "home_page.h"

#include "bar_chart.h"
#include "clock.h"
#include "database.h"
#include "db_error.h"
#include "home_charts.h"
#include "tdm.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Takes characters 2–3 and 5–6, so it expects a separator at position 4, as in yyyy-MM, and yields
// the year's last two digits, a slash and the month.
QString shortMonth(const QString& yyyyMM) {
    return yyyyMM.mid(2, 2) + QStringLiteral("/") + yyyyMM.mid(5, 2);
}

} // namespace

QWidget* TfrmMain_tp::buildChartsPage() {
    chartsPage_ = new QWidget(this);
    auto* g = new QGridLayout(chartsPage_);
    // Each chart is found later by its object name through chart().
    auto add = [this, g](const char* name, const QString& title, int row, int col, int span) {
        auto* c = new BarChart(title, chartsPage_);
        c->setObjectName(QLatin1String(name));
        g->addWidget(c, row, col, 1, span);
    };
    add("chartOccupancy", QStringLiteral("近12个月出租率(月末)"), 0, 0, 1);
    add("chartArrears", QStringLiteral("欠费账龄(间)"), 0, 1, 1);
    add("chartMoney", QStringLiteral("近12个月收入与支出(元，按收费日期)"), 1, 0, 2);
    // Both rows stretch equally, so the money chart spans the full width of the bottom half.
    g->setRowStretch(0, 1);
    g->setRowStretch(1, 1);
    return chartsPage_;
}

// Without a database the charts keep what they showed.
void TfrmMain_tp::loadCharts() {
    if (!dm_.db())
        return;
    Database& db = *dm_.db();
    const QDate today = dm_.clock().today();
    // A DbError stops the remaining charts; charts already filled keep their new data.
    try {
        QStringList months;
        std::vector<double> percent;
        for (const home::MonthOccupancy& m : home::occupancyByMonth(db, today)) {
            months << shortMonth(m.month);
            percent.push_back(m.percent());
        }
        // A single unnamed series, with a percent value per month.
        chart(QStringLiteral("chartOccupancy"))
            ->setData(months, {{{}, QColor(70, 130, 180), percent}}, 0, QStringLiteral("%"));

        QStringList ages;
        std::vector<double> rooms;
        for (const home::ArrearsAge& a : home::arrearsByAge(db, today)) {
            ages << a.label;
            rooms.push_back(a.rooms);
        }
        // One bar per age band, counting rooms.
        chart(QStringLiteral("chartArrears"))->setData(ages, {{{}, QColor(178, 34, 34), rooms}});

        QStringList moneyMonths;
        std::vector<double> income;
        std::vector<double> expense;
        for (const home::MonthMoney& m : home::incomeExpenseByMonth(db, today)) {
            moneyMonths << shortMonth(m.month);
            income.push_back(m.income);
            expense.push_back(m.expense);
        }
        // Two named series, income and expense, over the same months.
        chart(QStringLiteral("chartMoney"))
            ->setData(moneyMonths, {{QStringLiteral("收入"), QColor(46, 139, 87), income},
                                    {QStringLiteral("支出"), QColor(205, 92, 92), expense}});
    } catch (const DbError&) {
        // Logged; the charts keep what they showed.
    }
}
