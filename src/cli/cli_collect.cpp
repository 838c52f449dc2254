/*
 * Implements the collect command, which takes one payment on one unpaid meter bill in table cb.
 * The options are checked before the data folder is opened: the amount must parse as Money and not
 * be blank, a given date must be yyyy-MM-dd, and --new-rent must be an amount. Then the bill is
 * chosen by --bill, or by --room and --month, and the payment method is looked up by name.
 * collectWithRenewal saves any renewal rent and the collection in one transaction, and the
 * collected bill row is printed as JSON.
 */
#include "cli_collect.h"

#include "cli_support.h"

#include "clock.h"
#include "collection.h"
#include "database.h"
#include "guards.h"
#include "tdm.h"

#include <QDate>

namespace {

const QString kBadDate = QStringLiteral("日期不正确,请按 yyyy-MM-dd 输入!");
const QString kWhichBill = QStringLiteral("请用 --bill 指定收费单，或用 --room 指定房号!");

struct BillChoice {
    qint64 id = 0;
    QString refusal;
};

// The unpaid bill of a room: of the month given, else the only one.
BillChoice billOfRoom(Database& db, const QString& room, const QString& month) {
    // A bill counts as unpaid when isover=0 and istrue=1. Without a month, exactly one unpaid bill
    // must exist: two, say for 202401 and 202402, are refused with their count so the caller adds
    // --month, and none gives collection::kNoBill.
    QString sql = QStringLiteral("select id from cb where isover=0 and istrue=1 and fw_code=?");
    QVariantList values{room};
    if (!month.isEmpty()) {
        sql += QStringLiteral(" and thismonth=?");
        values << month;
    }
    const std::vector<Row> rows = db.select(sql, values);
    if (rows.empty())
        return {0, collection::kNoBill};
    if (rows.size() > 1)
        return {
            0,
            QStringLiteral("该房号有%1张未收费的抄表记录,请用 --month 指定月份!").arg(rows.size())};
    return {rows.front().integer(0), {}};
}

// --bill takes precedence: when it is given, --room and --month are not looked at. A --bill that
// is not an integer, such as 12a, is refused with kNoBill; a numeric id is not checked against the
// table here.
BillChoice chosenBill(CliRun& run, Database& db) {
    const QString bill = run.option(QStringLiteral("--bill"));
    if (!bill.isEmpty()) {
        bool ok = false;
        const qint64 id = bill.toLongLong(&ok);
        return ok ? BillChoice{id, {}} : BillChoice{0, collection::kNoBill};
    }
    const QString room = run.option(QStringLiteral("--room")).trimmed();
    if (room.isEmpty())
        return {0, kWhichBill};
    return billOfRoom(db, room, run.option(QStringLiteral("--month")).trimmed());
}

// The payment method by its name in the list of payment methods.
std::optional<QVariant> paymentMethod(Database& db, const QString& name) {
    // Three results: an empty name gives a null QVariant, meaning no method; a known name gives
    // its id among the flag=305 baseinfo rows; an unknown name gives nullopt, which the caller
    // refuses.
    if (name.isEmpty())
        return QVariant();
    const QVariant id =
        db.scalar(QStringLiteral("select id from baseinfo where flag=305 and code=?"), {name});
    if (id.isNull())
        return std::nullopt;
    return id;
}

// `--new-rent X`: the renewal rent typed into the bill before it is paid;
// 0 takes back a renewal rent typed before. Empty without the option, none
// when X is no amount.
std::optional<QVariantMap> renewalEdits(const CliRun& run) {
    // Without the option an empty map comes back, which collectWithRenewal reads as no renewal.
    if (!run.has(QStringLiteral("--new-rent")))
        return QVariantMap();
    const QString text = run.option(QStringLiteral("--new-rent"));
    const std::optional<Money> rent = Money::parse(text);
    // Blank text is refused even if Money::parse accepts it, so a --new-rent with no value is
    // never read as an amount.
    if (!rent || text.trimmed().isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("fwzj_new"), QVariant::fromValue(*rent)}};
}

} // namespace

Outcome collectWithRenewal(TDM& dm, qint64 billId, const QVariantMap& renewal,
                           const collection::Payment& payment) {
    Database& db = *dm.db();
    // The Transaction is committed only after collect succeeds; every earlier return leaves it
    // uncommitted, which is how a refused payment takes the saved renewal rent back with it.
    Transaction tx(db);
    if (!renewal.isEmpty())
        if (const Outcome saved =
                collection::saveBill(db, dm.session(), dm.clock(), dm.settings(), billId, renewal);
            !saved)
            return saved;
    const Outcome done =
        collection::collect(db, dm.session(), dm.clock(), dm.settings(), billId, payment);
    if (done)
        tx.commit();
    return done;
}

int collectCommand(CliRun& run) {
    const std::optional<Money> amount = Money::parse(run.option(QStringLiteral("--amount")));
    // As with --new-rent, a missing or blank --amount is refused with kNotANumber before the
    // folder is opened.
    if (!amount || run.option(QStringLiteral("--amount")).trimmed().isEmpty())
        return refuse(run, guards::kNotANumber);
    const QString dateText = run.option(QStringLiteral("--date"));
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // A missing date is allowed and later becomes the clock's today; only a date given but
    // malformed, such as 2024-13-01, is refused.
    if (!dateText.isEmpty() && !date.isValid())
        return refuse(run, kBadDate);
    const std::optional<QVariantMap> renewal = renewalEdits(run);
    if (!renewal)
        return refuse(run, guards::kNotANumber);
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = collection::kTitle;
    Database& db = *dm->db();
    const BillChoice bill = chosenBill(run, db);
    if (!bill.refusal.isEmpty())
        return refuse(run, bill.refusal);
    const QString methodName = run.option(QStringLiteral("--method")).trimmed();
    const std::optional<QVariant> method = paymentMethod(db, methodName);
    if (!method)
        return refuse(run, QStringLiteral("没有该收费方式: ") + methodName);
    // An invalid date at this point can only mean none was given, so the clock's today is used.
    const collection::Payment payment{*amount, date.isValid() ? date : dm->clock().today(), *method,
                                      run.option(QStringLiteral("--memo"))};
    if (const Outcome done = collectWithRenewal(*dm, bill.id, *renewal, payment); !done)
        return refuse(run, done.message);
    // Read back after the commit so the printed row shows the bill as it now stands.
    printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from cb where id=?"), {bill.id}));
    return 0;
}
