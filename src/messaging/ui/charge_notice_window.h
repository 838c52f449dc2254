#pragma once

#include <QDialog>

class DataGrid;
class Prompt;
class QPushButton;
class QueryModel;
class SmsAccountBox;
class SmsRunPanel;
class TDM;

// "短信群发收费通知": the unpaid bills with their "选择群发" ticks, the sending
// run that gives every ticked tenant their own charge notice, and the history
// of the notices the gateway accepted.
class TfrmDx final : public QDialog {
    Q_OBJECT
public:
    TfrmDx(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, QWidget* parent);

    SmsRunPanel& runPanel() const { return *run_; }
    void showAll();
    void send();

protected:
    void reject() override;

private:
    void buildTop(class QBoxLayout* layout);
    QWidget* buildBills();
    QWidget* buildHistory();
    void setTicks(bool ticked);
    void clearHistory();
    void reloadHistory();
    void finishRun();
    void setRunning(bool running);

    TDM& dm_;
    Prompt& prompt_;
    SmsAccountBox* account_ = nullptr;
    SmsRunPanel* run_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    DataGrid* history_ = nullptr;
    QueryModel* historyModel_ = nullptr;
    QList<QPushButton*> buttons_;
};
