#pragma once

#include "housekeeping.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class Dispatcher;
class TDM;

// TfrmMain_tp: the home page, a maximised child of the main window. The
// workflow page holds the daily functions and the four counters.
class TfrmMain_tp : public QWidget {
    Q_OBJECT
public:
    TfrmMain_tp(TDM& dm, Dispatcher& dispatcher, QWidget* parent = nullptr);

    void showCounters(const HomeCounters& c);
    // Buttons follow the operator's rights; called after every login.
    void applyRights();
    QPushButton* button(const QString& caption) const { return buttons_.value(caption); }

signals:
    // A button that opens a window outside the dispatcher ("房屋信息强行变更", ...).
    void windowRequested(const QString& caption);

private:
    QWidget* buildWorkflowPage();
    void addButton(QWidget* page, class QGridLayout* grid, int row, int col, const QString& caption,
                   const QString& action, const QString& right);
    void refresh();

    TDM& dm_;
    Dispatcher& dispatcher_;
    QTabWidget* pages_ = nullptr;
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QString> rightOf_;
    QLabel* arrears_ = nullptr;
    QLabel* contracts_ = nullptr;
    QLabel* due_ = nullptr;
    QLabel* vacant_ = nullptr;
};
