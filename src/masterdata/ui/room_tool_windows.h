#pragma once

#include <QDialog>

class DataGrid;
class DateEdit;
class MoneyEdit;
class NumberEdit;
class Prompt;
class QComboBox;
class QLineEdit;
class QueryModel;
class RecordForm;
class TDM;

// "批量增加房屋信息": rooms alike in one building, one per number typed.
// Accepted when the rooms were created.
class TfrmPlfh : public QDialog {
    Q_OBJECT
public:
    TfrmPlfh(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

private:
    void confirm();
    void sumDeposits();

    TDM& dm_;
    Prompt& prompt_;
    QComboBox* building_ = nullptr;
    QLineEdit* numbers_ = nullptr;
    QComboBox* roomType_ = nullptr;
    MoneyEdit* deposits_[4] = {};
    QLineEdit* depositTotal_ = nullptr;
    MoneyEdit* rent_ = nullptr;
    MoneyEdit* fees_[8] = {};
    NumberEdit* prices_[4] = {};
};

// "房屋信息显示的顺序调整窗体": the display order of the rooms.
class TfrmFwsx : public QDialog {
    Q_OBJECT
public:
    TfrmFwsx(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

private:
    void load(const QString& building, bool byCode);
    void rowChanged();
    bool writeOrder(bool tell);
    void clearAll();

    TDM& dm_;
    Prompt& prompt_;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    NumberEdit* order_ = nullptr;
    qint64 shownId_ = 0;
    QString shownOrder_;
    QString building_;
    bool byCode_ = false;
};

// "房屋信息强行变更": balance, paid-up-to date, cycle and check-out date of
// a rented room, changed outright.
class TfrmYskbg : public QDialog {
    Q_OBJECT
public:
    TfrmYskbg(TDM& dm, Prompt& prompt, const QString& roomCode, QWidget* parent = nullptr);

private:
    void search(bool all);
    void showRow();
    void edit();
    void save();
    void cancel();

    TDM& dm_;
    Prompt& prompt_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchInternalCode_ = nullptr;
    QLineEdit* code_ = nullptr;
    MoneyEdit* balance_ = nullptr;
    DateEdit* paidUntil_ = nullptr;
    QComboBox* cycle_ = nullptr;
    DateEdit* checkout_ = nullptr;
    qint64 editingId_ = 0;
};

// "房屋特殊标志处理": the free-text mark of one room.
class Tfrmfw_tsbz : public QDialog {
    Q_OBJECT
public:
    Tfrmfw_tsbz(TDM& dm, Prompt& prompt, qint64 roomId, QWidget* parent = nullptr);

private:
    TDM& dm_;
    Prompt& prompt_;
    qint64 roomId_;
    QLineEdit* mark_ = nullptr;
};

// "同步更改房号(更改现租户及涉及到的所有房号对应信息)": a room's new code,
// carried into its current records. Accepted when the code was changed.
class TfrmGgfh : public QDialog {
    Q_OBJECT
public:
    TfrmGgfh(TDM& dm, Prompt& prompt, const QString& oldCode, QWidget* parent = nullptr);

private:
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    QString oldCode_;
    QLineEdit* newCode_ = nullptr;
};
