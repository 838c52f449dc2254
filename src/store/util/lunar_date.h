#pragma once

#include <QDate>
#include <QString>

namespace util {

// The Chinese lunar month and day of a civil date, as a calendar on the wall
// writes it: "冬月初四", "正月初一", "闰四月廿九". Empty when the date is invalid
// or the calendar cannot be computed.
QString lunarMonthDay(QDate date);

} // namespace util
