/*
 * Maps the baseinfo kinds that have a slip to their templates, and prepares the print of one such
 * row with the operator's name added.
 */
#include "baseinfo_prints.h"

#include "tdm.h"

QString baseinfoTemplateName(int flag) {
    switch (flag) {
    case 29:
        return QStringLiteral("Deposit");
    case 8:
        return QStringLiteral("Other");
    case 23:
        return QStringLiteral("Other1");
    default:
        return {};
    }
}

PreparedReport prepareBaseinfoReport(TDM& tdm, int flag, qint64 id) {
    PrintRequest request;
    request.templateName = baseinfoTemplateName(flag);
    // An unknown flag or a missing database gives kNothingToPrint before any query is run.
    if (request.templateName.isEmpty() || !tdm.db())
        return {nullptr, kNothingToPrint};
    try {
        request.rows = tdm.db()->select(
            QStringLiteral("select * from baseinfo where flag=? and id=?"), {flag, id});
    } catch (const DbError& e) {
        return {nullptr, QStringLiteral("读取打印数据出错：") + e.message()};
    }
    request.variables.insert(QStringLiteral("memo_kdr"), tdm.session().operatorName);
    // When no row has this flag and id, request.rows is empty, and prepareReport answers
    // kNothingToPrint.
    return prepareReport(tdm, request);
}
