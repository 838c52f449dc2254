#pragma once

#include "util/text_result.h"

#include <QDate>
#include <QString>

namespace util {

inline const QString kBadDateUnit = QStringLiteral("输入的时间标识超出范围，表示为0，1，2！");
inline const QString kBadDateText =
    QStringLiteral("时间处理出错，请查看传入的时间格式是否20001102这格式！");
inline const QString kBadDisplayDate =
    QStringLiteral("时间处理出错，请查看传入的时间格式是否20001112这格式！");

enum DateUnit : int { Years = 0, Months = 1, Days = 2 };

QDate lastDayOfMonth(QDate date);

// Shifts a "yyyymmdd" text by n years, months or days (unit 0, 1, 2). A day
// that the target month lacks becomes that month's last day (20210131 + 1
// month -> 20210228). Errors: kBadDateText, kBadDateUnit.
TextResult shiftDateText(const QString& yyyymmdd, int n, int unit);

// "20001112" -> "2000-11-12", "-5" -> "-0000-00-05": an integer padded to eight
// digits with the separators put in. Error: kBadDisplayDate.
TextResult displayDate(const QString& integerText);

// The text cut to width, then filled from the left to width ("7", '0', 3 -> "007").
// A null filler means a blank.
QString padLeft(const QString& text, QChar filler, int width);

} // namespace util
