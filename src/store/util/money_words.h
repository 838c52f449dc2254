#pragma once

#include "money.h"

#include <QString>

namespace util {

// An amount in Chinese capital numerals as written on receipts and stored in
// dxze: "1234.56" -> "壹仟贰佰叁拾肆元伍角陆分", "100000" -> "壹拾万元整".
// Digits after the second decimal are ignored. Text that is not a plain decimal
// number, or an amount of 10^13 yuan or more, gives the empty text.
QString chineseMoney(const QString& amount);
QString chineseMoney(Money amount);

// The charge-slip form: every digit with its unit, zeros kept:
// 12.5 -> "壹拾贰元伍角零分". Rounds to the fen; empty beyond 10^13 yuan.
QString chineseMoneyDigits(double amount);
QString chineseMoneyDigits(Money amount);

} // namespace util
