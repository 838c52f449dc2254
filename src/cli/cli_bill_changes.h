#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli undo-collection: "取消收费" of the window "收费数据纠正" for a
// collected bill; prints the bill as it is afterwards.
int undoCollectionCommand(CliRun& run);
QString undoCollectionUsage();

// luanqishe-cli delete-bill: "删除" of the settlement window for an unpaid
// bill; prints the bill that was deleted.
int deleteBillCommand(CliRun& run);
QString deleteBillUsage();
