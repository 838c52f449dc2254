#pragma once

#include "util/text_result.h"

#include <QList>
#include <QString>

class QAbstractItemModel;

// Writes the given columns of a model, in that order, as a workbook of one
// sheet: the captions (bold, kept in view) in the first row, then every row
// the model has loaded, numbers and dates as values with the decimals shown
// (see SheetCell). The value is the path; the error names the reason.
util::TextResult writeXlsx(const QString& path, const QString& sheetName,
                           const QAbstractItemModel& model, const QList<int>& columns);
