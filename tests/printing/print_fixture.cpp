/*
 * Builds the printing tests' fixture. The constructor connects the data module, writes a company
 * name and telephone into cs, reloads the settings and gives the session an operator holding every
 * right. addBaseinfo and writeTemplate then add rows and data-folder templates. The three slip
 * maps each describe one printable baseinfo row whose name carries markup and quotes.
 */
#include "print_fixture.h"

#include <QDir>
#include <QFile>

PrintData::PrintData() {
    tdm.connect();
    // The update only changes rows already in cs. readCsSettings comes after it so that the
    // settings the data module holds reflect the new values.
    tdm.db()->exec("update cs set comp=?, lxdh=?", {"澄岭公寓管理有限公司", "0571-88886666"});
    tdm.readCsSettings();
    tdm.session().operatorName = QStringLiteral("张会计");
    for (const QString& right : rightColumns())
        tdm.session().rights.insert(right);
}

qint64 PrintData::addBaseinfo(QVariantMap values) {
    // The id is the table's largest id plus one, or 1 on an empty table through coalesce. Any id
    // the caller put in values is overwritten on the next line.
    const qint64 id = tdm.db()->scalar("select coalesce(max(id),0)+1 from baseinfo").toLongLong();
    values.insert("id", id);
    tdm.db()->insert("baseinfo", values);
    return id;
}

void PrintData::writeTemplate(const QString& name, const QString& text) {
    QDir().mkpath(data.file("report"));
    QFile file(data.file("report/" + name + ".html"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

Row rowOf(const QVariantMap& values) {
    return Row::fromMap(values);
}

namespace {

// Holds tags, an ampersand and both quote kinds, so every slip shows whether the name is escaped
// or rendered.
const QString kTrickyName = QStringLiteral("<b>王&\"五'</b>");

} // namespace

QVariantMap depositSlip() {
    return {{"flag", 29},
            {"name", kTrickyName},
            {"code", "A栋#101"},
            {"expand1", "13800138000"},
            {"expand12", 1234.56},
            {"expand9", "2024-03-05 09:30:00"},
            {"expand20", "月底入住 {{memo_kdr}}"},
            {"dj_h", "Djd0000007"},
            {"zdb", "张会计"},
            {"dxze", "壹仟贰佰叁拾肆元伍角陆分"}};
}

QVariantMap incomeSlip() {
    return {{"flag", 8},
            {"code", "B栋#202"},
            {"expand3", kTrickyName},
            {"expand2", "停车费"},
            {"expand12", 1234.56},
            {"expand9", "2024-03-04"},
            {"expand20", "三月停车"},
            {"dj_h", "Srd0000012"},
            {"zdb", "张会计"}};
}

QVariantMap expenseSlip() {
    return {{"flag", 23},
            {"name", kTrickyName},
            {"expand2", "维修费"},
            {"expand12", 1234.56},
            {"expand9", "2024-03-03"},
            {"zdb", "财务室"},
            {"expand20", "更换水管"},
            {"dj_h", "Zcd0000003"}};
}
