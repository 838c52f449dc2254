#pragma once

#include "collection.h"

struct CliRun;
class TDM;

// luanqishe-cli collect: the collection of the window "租户交钱" for one bill,
// named by its id or by its room (and month); prints the collected bill.
int collectCommand(CliRun& run);

// The payment of a bill as the desk takes it: the renewal rent typed into the
// bill first when `renewal` holds one (fwzj_new), then the collection; both
// or neither, so a refused payment leaves no renewal behind.
Outcome collectWithRenewal(TDM& dm, qint64 billId, const QVariantMap& renewal,
                           const collection::Payment& payment);
