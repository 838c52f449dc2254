#pragma once

#include "demo_data.h"
#include "demo_random.h"

#include "money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class Database;
struct Session;
struct Settings;

namespace demo {

// A room as the generator follows it: the readings its meters show now, and
// its current tenancy.
struct DemoRoom {
    qint64 id = 0;
    QString code;
    QString building;
    std::array<double, 4> meters{}; // cold water, hot water, electricity, gas
    bool hotWater = false;
    bool gas = false;
    bool rented = false;
    QString startMonth; // yyyyMM the current tenancy started in
    QVariant paymentMethod;
    int monthlyRent = 0;
    // A stay paid by the day: a short contract at a day's price, ended by a
    // check-out when it runs out.
    bool daily = false;
    QDate dailyEnd;
};

// A bill the tenant will pay: in which month of the demo, on which day, and
// which share of the amount due.
struct PlannedPayment {
    qint64 billId = 0;
    int monthIndex = 0;
    int day = 1;
    double share = 1.0;
};

// One thing done on a day of the month. Events of a day run in `order`
// (check-ins, collections, fees, check-outs, income and expenses), then by
// `sequence`, so the dates the data carries are the order it was written in.
struct DemoEvent {
    int day = 1;
    int order = 0;
    qint64 sequence = 0;
    std::function<void()> run;
};

// Raised when a service refuses what the generator asked of it: the demo
// data would no longer be what the program writes.
struct DemoFailure {
    QString message;
};

class Generator {
public:
    Generator(TDM& dm, FixedClock& clock, const Options& options);

    void makeBase();
    void runMonth(int index);
    QString monthLabel(int index) const;
    Summary summary() const;

    // The day settlements are made; late payments come before it.
    static constexpr int kSettlementDay = 6;

private:
    // demo_base.cpp
    qint64 saveKind(int code, QVariantMap values);
    qint64 typeNamed(int code, const QString& name);
    void makeTypes();
    void makeBuildings();
    void makeRooms();
    qint64 makeClient(QVariant& paymentMethod);

    // demo_month.cpp
    void setDay(const QDate& day);
    void settle(int index);
    void planPayment(int index, qint64 billId, const QDate& readingDay);
    void collect(const PlannedPayment& payment);
    void checkIn(DemoRoom& room);
    void checkOut(DemoRoom& room);
    void restoreMonthlyRent(const DemoRoom& room);
    void addFee(const DemoRoom& room);
    void addIncome();
    void addExpense();
    void scheduleEvents(int index, std::vector<DemoEvent>& events);
    std::array<double, 4> nextReadings(const DemoRoom& room, int days);

    TDM& dm_;
    Database& db_;
    Session& session_;
    const Settings& settings_;
    FixedClock& clock_;
    Options options_;
    Random random_;
    QDate firstMonth_;
    int secondOfDay_ = 0;

    std::vector<DemoRoom> rooms_;
    QHash<qint64, std::size_t> roomIndex_; // room id -> its place in rooms_
    std::vector<QString> buildings_;
    std::vector<qint64> roomTypes_;
    std::vector<qint64> paymentMethods_; // cash first, bank transfer last
    std::vector<qint64> incomeTypes_;
    std::vector<qint64> expenseTypes_;
    std::vector<PlannedPayment> planned_;
    int collections_ = 0;
};

// Fails with the service's message.
void require(const Outcome& outcome, const QString& what);

} // namespace demo
