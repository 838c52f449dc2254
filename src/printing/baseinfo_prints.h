#pragma once

#include "report_builder.h"

class TDM;

// The slips of the generic editor: a reservation's deposit (flag 29,
// template Deposit), other income (8, Other) and other expenses (23, Other1).
// Empty for any other kind.
QString baseinfoTemplateName(int flag);

// The document's row with the operator as memo_kdr, prepared for the preview;
// kNothingToPrint when there is no such document.
PreparedReport prepareBaseinfoReport(TDM& tdm, int flag, qint64 id);
