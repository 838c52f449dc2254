#pragma once

#include "report_builder.h"

class TDM;

// The check-out statement of one tf row: printed after the check-out and
// reprinted from the correction window.
inline const QString kCheckoutTemplate = QStringLiteral("Check-out");

// The row with its named variables: Memo_f1..Memo_f8 (fee items, each with
// "："), Memo_rs, Memo_ls, Memo_db, Memo_mq (meter names), yjname1..yjname4
// and tenant_pays (the refund is negative). No rows when the record is
// missing or names no room.
PrintRequest checkoutPrintRequest(TDM& tdm, qint64 checkoutId);
// The prepared print, or the message to show (kNothingToPrint).
PreparedReport prepareCheckoutPrint(TDM& tdm, qint64 checkoutId);
