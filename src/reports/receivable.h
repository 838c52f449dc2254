#pragma once

#include "journal.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class Database;
class Row;

// "应收已收表": one row per room with the coverage of every month of the year,
// this month's rent received and unpaid, deposits, idle days and the four
// counters, computed into start_month_yw by the analysis.
namespace receivable {

// Called as the analysis goes through the rooms.
using Progress = std::function<void(int done, int total)>;

// Empties start_month_yw and fills it for the year and month of `today`, all
// in one transaction.
Outcome analyse(Database& db, QDate today, const Progress& progress = {});

// The four counters; `expiryDays` is the contract-expiry warning of the
// basic settings (cs.mq).
struct Counters {
    int idle = 0;
    int receivable = 0;
    int arrears = 0;
    int expiring = 0;
};
Counters counters(Database& db, QDate today, int expiryDays);
// "闲置(3)", "应收(0)", … as the buttons show them.
QString caption(const QString& word, int count);

enum class Filter { All, Idle, Receivable, Arrears, Expiring };

// The analysed rows of the filter (and building; empty: all), in room order,
// with the month cells and the integrity column "诚信" (cxdj) of occupied rooms: 100 less the days
// paid late plus the days paid early, one star from 80, two from 90, three
// from 100, untrustworthy below 60.
journal::Query rows(const Database& db, Filter filter, QDate today, int expiryDays,
                    const QString& building = {});

// The grid's columns in their order. Hidden ones are kept for the column
// chooser; `band` names the caption band above the column.
struct Column {
    journal::Column column;
    QString band;
    bool hidden = false;
};
std::vector<Column> columns();
QString monthField(int month); // "month1" … "month12"
// The month's cell in the grid: it shows no text, only its colour.
QString monthCell(int month); // "cell1" … "cell12"

// A contact phone the SMS notice can go to: exactly 11 characters.
bool validMobile(const QString& phone);

// Colours of an occupied row; a vacant row keeps the grid's own.
enum class Tone { None, Blue, Yellow, Silver, Red };
Tone monthTone(const Row& row, int month, QDate today);
Tone columnTone(const Row& row, const QString& field, QDate today, int expiryDays);

} // namespace receivable
