#pragma once

#include "clock.h"
#include "row.h"
#include "server_template.h"
#include "tdm.h"
#include "temp_data.h"

#include <QVariantMap>

// A data folder with fw.db (or its database on the server), the company's name and telephone in cs,
// a fixed day and an operator with every right.
struct PrintData {
    TempData data;
    bool onServer =
        data.pointAtServer(connectedTemplate()); // before the data module reads login.ini
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))};
    TDM tdm{data.path(), clock};

    PrintData();
    // A baseinfo row; returns its id.
    qint64 addBaseinfo(QVariantMap values);
    // A template of the data folder's report/, which wins over the shipped ones.
    void writeTemplate(const QString& name, const QString& text);
};

// A data-set row of the given columns.
Row rowOf(const QVariantMap& values);

// The three slips with everything a slip shows: a reservation (29), other
// income (8) and an other expense (23), of 1234.56 and with the name
// <b>王&"五'</b>, which must print as typed.
QVariantMap depositSlip();
QVariantMap incomeSlip();
QVariantMap expenseSlip();
