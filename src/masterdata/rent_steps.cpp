/*
 * Converts a room's six rent steps between row columns and a RentSteps array, proposes values when
 * a step is ticked, checks the step dialog and saves the steps. The array uses positions 0..5,
 * while the labels, column names and loops count 1..6, so index k-1 holds step k. save writes only
 * the step columns, logged through recordlog::save inside one transaction.
 */
#include "rent_steps.h"

#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "record_log.h"
#include "row.h"

namespace rent_steps {

namespace {

// Label for step N, used in every checkDialog message.
QString stepDate(int step) {
    return QStringLiteral("递增日期") + ordinal(step);
}

} // namespace

QString ordinal(int step) {
    static const QString names[] = {QStringLiteral("一"), QStringLiteral("二"),
                                    QStringLiteral("三"), QStringLiteral("四"),
                                    QStringLiteral("五"), QStringLiteral("六")};
    // Outside 1..6 the name is empty.
    return step >= 1 && step <= 6 ? names[step - 1] : QString();
}

QDate oneYearAfter(const QDate& date) {
    // QDate keeps the day, or takes the month's last day for 29 February.
    return date.addYears(1);
}

RentSteps fromRow(const Row& room) {
    RentSteps steps;
    for (int k = 1; k <= 6; ++k) {
        RentStep& step = steps[k - 1];
        step.enabled = room.boolean(QStringLiteral("is_dz%1").arg(k));
        step.date = room.date(QStringLiteral("dzrq%1").arg(k));
        step.rent = room.money(QStringLiteral("dzzj%1").arg(k));
    }
    return steps;
}

QVariantMap toValues(const RentSteps& steps) {
    QVariantMap values;
    for (int k = 1; k <= 6; ++k) {
        const RentStep& step = steps[k - 1];
        values.insert(QStringLiteral("is_dz%1").arg(k), step.enabled);
        // An invalid date is stored as null; the rent goes out as a double in yuan.
        values.insert(QStringLiteral("dzrq%1").arg(k),
                      step.date.isValid() ? QVariant(step.date) : QVariant());
        values.insert(QStringLiteral("dzzj%1").arg(k), step.rent.yuan());
    }
    return values;
}

void proposeOnTick(RentSteps& steps, int index, const QDate& today, const Money& currentRent) {
    RentStep& step = steps[index];
    if (!step.rent.isZero())
        return;
    if (index == 0) {
        step.date = oneYearAfter(today);
        step.rent = currentRent;
        return;
    }
    // Example: ticking step 3 when step 2 has date D and rent R gives step 3 the date D plus a
    // year and the rent R; if step 2 has no date, step 3 keeps its own date but still takes R.
    const RentStep& before = steps[index - 1];
    if (before.date.isValid())
        step.date = oneYearAfter(before.date);
    step.rent = before.rent;
}

Outcome checkDialog(const RentSteps& steps) {
    for (int k = 1; k <= 6; ++k)
        if (steps[k - 1].enabled && !steps[k - 1].date.isValid())
            return guards::required({}, stepDate(k));
    // This gap rule compares neighbours only, and only when the earlier one has a date, even when
    // that earlier step is disabled.
    for (int k = 2; k <= 6; ++k) {
        const RentStep& step = steps[k - 1];
        const RentStep& before = steps[k - 2];
        if (step.enabled && before.date.isValid() && step.date < oneYearAfter(before.date))
            return Outcome::failure(stepDate(k) + QStringLiteral("必须大于") + stepDate(k - 1) +
                                    QStringLiteral(" : 1年以上"));
    }
    // A disabled step in between can hide a later step that goes back in time.
    int lastEnabled = 0;
    for (int k = 1; k <= 6; ++k) {
        const RentStep& step = steps[k - 1];
        if (!step.enabled)
            continue;
        // Example: step 1 enabled on Y plus three years, step 2 disabled on Y, step 3 enabled on Y
        // plus one year passes the neighbour rule against step 2 but fails here against step 1.
        if (lastEnabled && step.date <= steps[lastEnabled - 1].date)
            return Outcome::failure(stepDate(k) + QStringLiteral("必须晚于") +
                                    stepDate(lastEnabled) + QStringLiteral("!"));
        lastEnabled = k;
    }
    return Outcome::success();
}

Outcome save(Database& db, const Session& s, const Clock& clock, qint64 roomId,
             const RentSteps& steps) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    try {
        Transaction tx(db);
        recordlog::SaveRequest request;
        request.table = QStringLiteral("baseinfo");
        request.id = roomId;
        // The log code is the room's own code; an id with no flag-4 row logs an empty code.
        request.code =
            db.scalar(QStringLiteral("select code from baseinfo where flag=4 and id=?"), {roomId})
                .toString();
        request.values = toValues(steps);
        recordlog::save(db, s, clock, request);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

} // namespace rent_steps
