#pragma once

#include <QDialog>

class DataGrid;
class Prompt;
class QLineEdit;
class QueryModel;
class RecordForm;
class RentStepsBox;
class TDM;

// "设置并查询房屋信息的房租递增情况": the rent steps of every rented room,
// edited one room at a time without checks or proposals.
class Tfrmzjdz_edit : public QDialog {
    Q_OBJECT
public:
    Tfrmzjdz_edit(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

private:
    void search(bool all);
    void showRow();
    void edit();
    void save();
    void cancel();
    void select(qint64 id);

    TDM& dm_;
    Prompt& prompt_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchInternalCode_ = nullptr;
    RentStepsBox* box_ = nullptr;
    qint64 editingId_ = 0;
};
