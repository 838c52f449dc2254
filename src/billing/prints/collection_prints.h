#pragma once

#include "money.h"
#include "print_request.h"

class TDM;

// The prints of the collection window and its corrections: the receipt of a
// collected bill (bill3) and the two single charge sheets (bill, bill_1); and
// the monthly settlement's charge notice (bill2).
namespace collection_prints {

// The capital-letter amount of the sheets printed on pre-printed forms: the
// capitals of the amount with every unit character (拾 佰 仟 万 亿 元 角 分 整)
// made two spaces, so only the digits stay, each in its box.
QString spacedCapitals(Money amount);

enum class Sheet { Bill, Bill1 };

// The receipt, for the bill and its room's current tenancy; no rows when there
// is nothing to print.
PrintRequest receiptRequest(const TDM& tdm, qint64 billId);
// "单个收费单" (Sheet::Bill) and "单个收费单2" (Sheet::Bill1).
PrintRequest chargeSheetRequest(const TDM& tdm, qint64 billId, Sheet sheet);

// "单个通知单" of the monthly settlement: the notice (bill2) of an unpaid bill.
PrintRequest noticeRequest(const TDM& tdm, qint64 billId);

// The sheets (bill, bill_1) or notices (bill2) of every ticked unpaid bill
// that has its reading, of a room let at present, in room order: one page each.
PrintRequest markedBillsRequest(const TDM& tdm, const QString& templateName);

// The reprints of a collected bill ("补打收费单", "补打收费单2"), from the bill
// and its room alone: the receipt, or on pre-printed forms the charge sheet.
PrintRequest reprintRequest(const TDM& tdm, qint64 billId, Sheet sheet);

// The reprints of a collected bill in the collections browser, read with the
// notice's query (so only while the room's tenancy is current): the notice
// (bill2), the receipt (bill3; the charge sheet's capitals on pre-printed
// forms) and, on pre-printed forms, the second sheet (bill_1).
enum class Reprint { Notice, Receipt, Sheet2 };
PrintRequest browserReprintRequest(const TDM& tdm, qint64 billId, Reprint reprint);

// The receipt of a supplementary fee document (bfy).
PrintRequest supplementaryFeeRequest(const TDM& tdm, qint64 documentId);

} // namespace collection_prints
