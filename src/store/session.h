#pragma once

#include <QSet>
#include <QString>

// Who is working and in which function: every service takes it.
struct Session {
    QString operatorName; // the operator's display name, or the code typed
    qint64 operatorId = 0;
    QSet<QString> rights;  // the operator row's boolean columns that are true
    QString functionTitle; // written into log1.gn
    int functionCode = 0;
    int previousFunctionCode = 0;              // restored by the windows that serve several codes
    QString office = QStringLiteral("总公司"); // login.ini glc
    QString lastPhotoPath;                     // the last picture taken in this run

    bool has(const QString& rightColumn) const { return rights.contains(rightColumn); }
    bool mayModifyOrDelete() const { return has(QStringLiteral("isby8")); }
    bool mayOperateData() const { return has(QStringLiteral("expand17")); }
    bool mayAudit() const { return has(QStringLiteral("expand25")); }
    bool mayExport() const { return has(QStringLiteral("is_sc")); }
};

// The operator-row columns that hold rights; every other column is data.
inline const QStringList& rightColumns() {
    static const QStringList cols = [] {
        QStringList c;
        for (int i = 1; i <= 9; ++i)
            c << QStringLiteral("isby%1").arg(i);
        for (int i = 21; i <= 35; ++i)
            c << QStringLiteral("isby%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("is_field%1").arg(i);
        c << QStringLiteral("expand17") << QStringLiteral("expand21") << QStringLiteral("expand22")
          << QStringLiteral("expand25") << QStringLiteral("is_sc");
        return c;
    }();
    return cols;
}
