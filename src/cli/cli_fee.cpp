#include "cli_fee.h"

#include "cli_support.h"

#include "collection.h"
#include "database.h"
#include "guards.h"
#include "supplementary_fees.h"
#include "tdm.h"

#include <QDate>

namespace {

const QString kBadDate = QStringLiteral("日期不正确,请按 yyyy-MM-dd 输入!");

// The items typed as options named after their columns (--yj 1000 --fwzj 1500);
// false after refusing an amount that is none.
bool readItems(CliRun& run, QVariantMap& document) {
    for (const QString& column : supplementary_fees::itemColumns()) {
        const QString text = run.option(QStringLiteral("--") + column);
        if (text.isEmpty())
            continue;
        const std::optional<Money> amount = Money::parse(text);
        if (!amount)
            return false;
        document.insert(column, amount->yuan());
    }
    return true;
}

} // namespace

int feeCommand(CliRun& run) {
    const QString code = run.option(QStringLiteral("--room")).trimmed();
    if (code.isEmpty())
        return refuse(run, supplementary_fees::kNoRoom);
    const QString dateText = run.option(QStringLiteral("--date"));
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    if (!dateText.isEmpty() && !date.isValid())
        return refuse(run, kBadDate);
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = supplementary_fees::kTitle;
    Database& db = *dm->db();
    const std::optional<Row> room = db.selectOne(
        QStringLiteral("select id,expand10 from baseinfo where flag=4 and code=?"), {code});
    if (!room)
        return refuse(run, QStringLiteral("没有该房号: ") + code);
    if (!room->boolean(QStringLiteral("expand10")))
        return refuse(run, code + QStringLiteral("房号还没出租，不能补交费用，请核对！"));

    // The balance carried in and the amount due are the service's to read
    // under its lock; read here they could be stale by the time it writes.
    QVariantMap document{{QStringLiteral("fw_id"), room->integer(QStringLiteral("id"))}};
    if (!readItems(run, document))
        return refuse(run, guards::kNotANumber);
    // As in the entry dialog: the whole amount due unless told otherwise, and
    // the balance the caller saw checked when given.
    const struct {
        const char* option;
        const char* column;
    } amounts[] = {{"--received", "hj"}, {"--balance", "up_yskye"}};
    for (const auto& a : amounts) {
        const QString text = run.option(QLatin1String(a.option));
        if (text.isEmpty())
            continue;
        const std::optional<Money> typed = Money::parse(text);
        if (!typed)
            return refuse(run, guards::kNotANumber);
        document.insert(QLatin1String(a.column), typed->yuan());
    }
    if (date.isValid())
        document.insert(QStringLiteral("expand9"), date);
    document.insert(QStringLiteral("expand20"), run.option(QStringLiteral("--memo")));
    if (const QString method = run.option(QStringLiteral("--method")).trimmed();
        !method.isEmpty()) {
        const QVariant id = db.scalar(
            QStringLiteral("select id from baseinfo where flag=305 and code=?"), {method});
        if (id.isNull())
            return refuse(run, QStringLiteral("没有该收费方式: ") + method);
        document.insert(QStringLiteral("sflx_type"), id);
    }
    const supplementary_fees::Saved saved =
        supplementary_fees::save(db, dm->session(), dm->clock(), 0, document);
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    printJsonRow(run.out,
                 *db.selectOne(QStringLiteral("select * from bfy where id=?"), {saved.id}));
    return 0;
}
