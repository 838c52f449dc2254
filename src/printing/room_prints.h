#pragma once

#include "report_builder.h"

class TDM;
struct FieldNames;

// The three prints of a rented room's current tenancy: the lease contract,
// the check-in receipt and the deposit slip.
enum class RoomPrint { Contract, Receipt, DepositSlip };

inline const QString kRoomNotRented = QStringLiteral("房号还没入住,不能打印");

// The template of report/ each print fills.
QString roomPrintTemplate(RoomPrint kind);
// The data set and named variables of the print for the room; the request's
// rows are empty when there is nothing to print.
PrintRequest roomPrintRequest(TDM& tdm, RoomPrint kind, qint64 roomId);
// The prepared print, or the message to show (kRoomNotRented, kNothingToPrint).
PreparedReport prepareRoomPrint(TDM& tdm, RoomPrint kind, qint64 roomId);
