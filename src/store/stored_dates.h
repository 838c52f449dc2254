#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Dates as the store keeps them, "yyyy-MM-dd" text. Qt's own formatter and
// parser go through the locale and a general pattern engine, slow enough to
// dominate a bill run; the years 1000-9999 of real data are written and read
// here by hand. Anything else goes through Qt, so the results are Qt's.
namespace storedDates {

// The stored text of a date, as date.toString("yyyy-MM-dd").
QString text(QDate date);
// The date at the start of a stored text, as QDate::fromString(text.left(10), "yyyy-MM-dd").
QDate parse(QStringView text);

} // namespace storedDates
