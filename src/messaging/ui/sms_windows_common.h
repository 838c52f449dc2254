#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class SmsAccountBox;
class QWidget;
class TDM;

// The ini file that remembers the bulk senders' account boxes, in the data folder.
QString bulkAccountIni(const TDM& dm);
// The one of the single-message window.
QString singleAccountIni(const TDM& dm);
QPushButton* smsButton(QWidget* parent, const char* name, const QString& caption);

struct SmsAction {
    const char* name;
    const char* caption;
    std::function<void()> run;
};
// The account box with the window's buttons beside it, the help link under
// them; returns the buttons (disabled while a run is sending).
QList<QPushButton*> addAccountRow(QBoxLayout* into, QWidget* parent, SmsAccountBox* account,
                                  std::initializer_list<SmsAction> actions);
