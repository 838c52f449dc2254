#pragma once

#include <QString>

class DbError;
class Prompt;
class QPushButton;
class QWidget;
class TDM;

// The ini file that remembers the bulk senders' account boxes, in the data folder.
QString bulkAccountIni(const TDM& dm);
// The one of the single-message window.
QString singleAccountIni(const TDM& dm);
QPushButton* smsButton(QWidget* parent, const char* name, const QString& caption);
// fields.ini [Ffield] as it stands now (the texts may change between runs).
QString smsText(const TDM& dm, const char* key);
// A statement that failed, shown to the operator.
void showDbFailure(Prompt& prompt, const DbError& e);
