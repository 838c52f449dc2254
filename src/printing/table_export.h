#pragma once

#include "util/text_result.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QAbstractItemModel;
class TDM;

inline const QString kNoExportRight = QStringLiteral("没有导出权力！");

// Where an export goes: <data folder>/export/<name>-<yyyyMMdd-hhmmss>.<extension>,
// never over an earlier file. Characters a file name cannot hold become "_".
QString exportFilePath(const QString& dataFolder, const QString& name, const QDateTime& at,
                       const QString& extension = QStringLiteral("xlsx"));

// Writes the columns of the model, in that order, to a new workbook in the
// data folder's export/ when the operator has the export right. The value is
// the file written; the error is the message to show.
util::TextResult exportTable(const TDM& tdm, const QString& name, const QAbstractItemModel& model,
                             const QList<int>& columns);
