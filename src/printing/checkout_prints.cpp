/*
 * Builds the check-out statement's print request from one tf row and the configured field names,
 * and prepares it as a report. Database errors become the message to show.
 */
#include "checkout_prints.h"

#include "deposit_names.h"
#include "tdm.h"

PrintRequest checkoutPrintRequest(TDM& tdm, qint64 checkoutId) {
    PrintRequest request;
    request.templateName = kCheckoutTemplate;
    const FieldNames& names = tdm.settings().fields;
    // Captions for eight fee items, each ending in a full-width colon; for example, i = 0 fills
    // Memo_f1 with feeName(0) plus "：".
    for (int i = 0; i < 8; ++i)
        request.variables.insert(QStringLiteral("Memo_f%1").arg(i + 1),
                                 names.feeName(i) + QStringLiteral("："));
    const char* meters[] = {"Memo_rs", "Memo_ls", "Memo_db", "Memo_mq"};
    for (int i = 0; i < 4; ++i) {
        request.variables.insert(QLatin1String(meters[i]), names.meterName(i));
        // Meter i and deposit i share one loop: for i = 0 the loop sets Memo_rs and yjname1.
        request.variables.insert(QStringLiteral("yjname%1").arg(i + 1), depositName(names, i));
    }
    std::vector<Row> rows =
        tdm.db()->select(QStringLiteral("select * from tf where id=?"), {checkoutId});
    // Returns the variables with no rows, and prepareReport then returns kNothingToPrint.
    if (rows.empty() || rows.front().text(QStringLiteral("fw_code")).isEmpty())
        return request;
    // Templates see every value as text: only the name's presence is a switch.
    if (rows.front().number(QStringLiteral("tfje")) < 0)
        request.variables.insert(QStringLiteral("tenant_pays"), 1);
    request.rows = std::move(rows);
    return request;
}

PreparedReport prepareCheckoutPrint(TDM& tdm, qint64 checkoutId) {
    if (!tdm.db())
        return {nullptr, kNothingToPrint};
    try {
        // Catches the DbError thrown by the tf select in checkoutPrintRequest. That select runs
        // before prepareReport is called.
        return prepareReport(tdm, checkoutPrintRequest(tdm, checkoutId));
    } catch (const DbError& e) {
        return {nullptr, QStringLiteral("读取打印数据出错：") + e.message()};
    }
}
