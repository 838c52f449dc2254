#pragma once

#include <QDate>
#include <QDialog>

class DateEdit;
class Prompt;
class QProgressBar;
class TDM;

// "批量审核处理": the operator's audit mark on every money document of a range
// of collection dates.
class Tfrm_pljs : public QDialog {
    Q_OBJECT
public:
    Tfrm_pljs(TDM& dm, Prompt& prompt, const QDate& from, const QDate& to,
              QWidget* parent = nullptr);

    // Shows the dialog modally and centred with the caller's range (the
    // journal's "批量数据审核", which checks the audit right first).
    static void open(TDM& dm, Prompt& prompt, const QDate& from, const QDate& to, QWidget* parent);

private:
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    DateEdit* from_;
    DateEdit* to_;
    QProgressBar* progress_;
};
