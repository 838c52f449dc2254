#pragma once

#include "row.h"

#include <QString>
#include <QVariantMap>
#include <vector>

inline const QString kNothingToPrint = QStringLiteral("没有数据打印");

// What a window prints: a template of report/, the data set filling it (each
// row starts a new page) and the named variables of the print (memo_kdr,
// Memo_f1 ...), which win over columns of the same name.
struct PrintRequest {
    QString templateName; // "Deposit" -> report/Deposit.html
    std::vector<Row> rows;
    QVariantMap variables;
};
