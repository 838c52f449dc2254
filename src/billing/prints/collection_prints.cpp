/*
 * Builds print requests, each a report template, the rows to print and the report variables, for
 * the collection's receipts, charge sheets, notices, ticked-bill batches, reprints and
 * supplementary fee documents. The bill queries share the period columns in kPeriods, whose two
 * placeholders billRows binds to the operator name and the current time before any bill key. The
 * variables are either the fee and meter names from addNames or, in pre-printed mode (tsDy1), the
 * amounts in spaced capitals from addSpacedCapitals.
 */
#include "collection_prints.h"

#include "clock.h"
#include "deposit_names.h"
#include "tdm.h"
#include "util/money_words.h"

namespace collection_prints {

namespace {

// Rent period and reading period as printed; a negative rent (a refund) has none.
const QString kPeriods = QStringLiteral(
    "case when a.fwzj<0 then '' else coalesce(a.cb_update,'')||'至'||coalesce(a.zjyxq,'') end "
    "as myrq, case when a.fwzj<0 then '' else "
    "coalesce(a.up_cbdatetime,'')||'至'||coalesce(a.cbdatetime,'') end as cbrq, ? as kdr, "
    "? as kdrq");

// The room's current tenancy; the newest one should a room have two by mistake,
// so a bill never prints twice.
const QString kJoins =
    QStringLiteral(" from cb a join baseinfo c on c.flag=4 and c.id=a.fw_id "
                   "join client_into b on b.id=(select max(id) from client_into where istrue=1 and "
                   "fw_id=a.fw_id)");
// The bill id fills the third placeholder, after the two in kPeriods.
const QString kTenancy = kJoins + QStringLiteral(" where a.id=?");

QString receiptSql() {
    return QStringLiteral("select c.expand20 as cmemo,c.expand1 as mj,b.startdate,b.enddate,a.*,") +
           kPeriods + kTenancy;
}

const QString kSheetColumns =
    QStringLiteral("select a.dj_h,a.cb_year as nf,a.cb_month as yf,c.expand20 as cmemo,"
                   "c.expand1 as mj,b.startdate,b.enddate,c.bl1,c.bl2,c.bl3,c.bl4,a.*,") +
    kPeriods;

QString sheetSql() {
    return kSheetColumns + kTenancy;
}

QString markedSql() {
    // No bill key: the batch takes every bill with isqdtf=1, isover=0 and iscb=1, ordered by bm_id
    // and then id.
    return kSheetColumns + kJoins +
           QStringLiteral(" where a.isqdtf=1 and a.isover=0 and a.iscb=1 order by a.bm_id,a.id");
}

QString reprintSql() {
    // Joins no tenancy, so a bill whose room has no current tenancy still gives a row here, unlike
    // the other bill queries.
    return QStringLiteral("select c.expand20 as cmemo,a.*,") + kPeriods +
           QStringLiteral(" from cb a join baseinfo c on c.flag=4 and c.id=a.fw_id where a.id=?");
}

std::vector<Row> billRows(const TDM& tdm, const QString& sql, QVariantList keys = {}) {
    QVariantList values{tdm.session().operatorName,
                        tdm.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    return tdm.db()->select(sql, values + keys);
}

// Memo_f1..Memo_f8 and the meter names Memo_rs, Memo_ls, Memo_db, Memo_mq.
void addNames(const TDM& tdm, const QString& meterSuffix, QVariantMap& variables) {
    const FieldNames& names = tdm.settings().fields;
    // Fee names come from feeName(0) to feeName(7), each with a full-width colon.
    for (int i = 0; i < 8; ++i)
        variables.insert(QStringLiteral("Memo_f%1").arg(i + 1),
                         names.feeName(i) + QStringLiteral("："));
    const char* meters[] = {"Memo_rs", "Memo_ls", "Memo_db", "Memo_mq"};
    // Meter index i follows the order of the names in the array.
    for (int i = 0; i < 4; ++i)
        variables.insert(QLatin1String(meters[i]), names.meterName(i) + meterSuffix);
    variables.insert(QStringLiteral("Memo_tz"), QString());
}

Money sum(const Row& row, std::initializer_list<const char*> columns) {
    Money total;
    for (const char* c : columns)
        total += row.money(QLatin1String(c));
    return total;
}

} // namespace

QString spacedCapitals(Money amount) {
    // Each unit character of the capitals becomes two spaces, so only the amount characters print.
    QString text = util::chineseMoney(amount);
    for (const QChar unit : QStringLiteral("拾亿仟佰万元角分整"))
        text.replace(unit, QStringLiteral("  "));
    return text;
}

PrintRequest receiptRequest(const TDM& tdm, qint64 billId) {
    PrintRequest request{QStringLiteral("bill3"), billRows(tdm, receiptSql(), {billId}), {}};
    // Receipts never take spaced capitals; pre-printed mode only drops the colon after the meter
    // names. The names are added even when no row is found.
    addNames(tdm, tdm.settings().login.tsDy1 ? QString() : QStringLiteral("："), request.variables);
    return request;
}

namespace {

// The spaced capitals of the sheet on pre-printed forms.
void addSpacedCapitals(const Row& row, Sheet sheet, QVariantMap& variables) {
    // The bill sheet adds fwzj, bszj and field6 into Memo_ts1; the other sheet adds dsf, field3
    // and ydfy into Memo_ts2.
    if (sheet == Sheet::Bill) {
        variables.insert(QStringLiteral("Memo_tz"), QString());
        variables.insert(QStringLiteral("Memo_ts1"),
                         spacedCapitals(sum(row, {"fwzj", "bszj", "field6"})));
    } else {
        variables.insert(QStringLiteral("Memo_ts2"),
                         spacedCapitals(sum(row, {"dsf", "field3", "ydfy"})));
    }
}

} // namespace

PrintRequest chargeSheetRequest(const TDM& tdm, qint64 billId, Sheet sheet) {
    PrintRequest request{sheet == Sheet::Bill ? QStringLiteral("bill") : QStringLiteral("bill_1"),
                         billRows(tdm, sheetSql(), {billId}),
                         {}};
    // With no row the request carries no variables.
    if (request.rows.empty())
        return request;
    if (!tdm.settings().login.tsDy1)
        addNames(tdm, QStringLiteral("："), request.variables);
    else
        addSpacedCapitals(request.rows.front(), sheet, request.variables);
    return request;
}

PrintRequest noticeRequest(const TDM& tdm, qint64 billId) {
    PrintRequest request{QStringLiteral("bill2"), billRows(tdm, sheetSql(), {billId}), {}};
    if (!request.rows.empty())
        addNames(tdm, QString(), request.variables);
    return request;
}

PrintRequest markedBillsRequest(const TDM& tdm, const QString& templateName) {
    PrintRequest request{templateName, billRows(tdm, markedSql()), {}};
    if (!request.rows.empty())
        addNames(tdm, QString(), request.variables);
    return request;
}

PrintRequest reprintRequest(const TDM& tdm, qint64 billId, Sheet sheet) {
    const bool preprinted = tdm.settings().login.tsDy1;
    // Bill1 always uses bill_1; Bill uses bill in pre-printed mode and bill3 otherwise.
    PrintRequest request{sheet == Sheet::Bill1 ? QStringLiteral("bill_1")
                         : preprinted          ? QStringLiteral("bill")
                                               : QStringLiteral("bill3"),
                         billRows(tdm, reprintSql(), {billId}),
                         {}};
    if (request.rows.empty())
        return request;
    if (preprinted)
        addSpacedCapitals(request.rows.front(), sheet, request.variables);
    else
        addNames(tdm, QStringLiteral("："), request.variables);
    return request;
}

PrintRequest browserReprintRequest(const TDM& tdm, qint64 billId, Reprint reprint) {
    const QString templates[] = {QStringLiteral("bill2"), QStringLiteral("bill3"),
                                 QStringLiteral("bill_1")};
    // The array is indexed by the enum value, so its order must follow the order of the Reprint
    // enumerators.
    PrintRequest request{
        templates[static_cast<int>(reprint)], billRows(tdm, sheetSql(), {billId}), {}};
    if (request.rows.empty())
        return request;
    const bool preprinted = tdm.settings().login.tsDy1;
    // A notice always takes the names with a colon, even in pre-printed mode.
    if (reprint == Reprint::Notice || !preprinted) {
        addNames(tdm, QStringLiteral("："), request.variables);
        return request;
    }
    addSpacedCapitals(request.rows.front(),
                      reprint == Reprint::Receipt ? Sheet::Bill : Sheet::Bill1, request.variables);
    // Clears Memo_tz for Bill1 as well, which addSpacedCapitals clears only for Bill.
    request.variables.insert(QStringLiteral("Memo_tz"), QString());
    return request;
}

PrintRequest supplementaryFeeRequest(const TDM& tdm, qint64 documentId) {
    PrintRequest request{
        QStringLiteral("bfy"),
        tdm.db()->select(QStringLiteral("select a.*, p.code as paymethod from bfy a left join "
                                        "baseinfo p on p.flag=305 and p.id=a.sflx_type "
                                        "where a.id=?"),
                         {documentId}),
        {}};
    // Meter names take "费用：" as their suffix; the four deposit names go into yjname1 to yjname4.
    addNames(tdm, QStringLiteral("费用："), request.variables);
    for (int i = 0; i < 4; ++i)
        request.variables.insert(QStringLiteral("yjname%1").arg(i + 1),
                                 depositName(tdm.settings().fields, i));
    return request;
}

} // namespace collection_prints
