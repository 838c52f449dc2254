#pragma once

#include "field_set.h"

#include <QDialog>

class DataGrid;
class PhotoLabel;
class Prompt;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QueryModel;
class TDM;
struct FieldNames;

// "综合信息": the current tenancies on the left; for the one picked, its room,
// client, check-in receipt, bill history and deposit movements side by side.
class TfrmClient1 : public QDialog {
    Q_OBJECT
public:
    TfrmClient1(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

    static void open(TDM& dm, Prompt& prompt, QWidget* parent);

private:
    QWidget* buildList();
    QWidget* buildDetails();
    QGroupBox* buildRoom(const FieldNames& names);
    QGroupBox* buildSteps();
    QGroupBox* buildClient();
    QGroupBox* buildReceipt(const FieldNames& names);
    QWidget* buildHistory(const FieldNames& names);
    // Read-only boxes for the columns, `perRow` caption-box pairs a row.
    void addBoxes(QGroupBox* box, FieldSet& fields,
                  const std::vector<std::pair<QString, QString>>& columns, int perRow = 2);
    void runList(const QString& sql, const QVariantList& values);
    // The details of the current tenancy (all empty when there is none).
    void showCurrent();

    TDM& dm_;
    Prompt& prompt_;
    QLineEdit* room_ = nullptr;
    QLineEdit* tenant_ = nullptr;
    DataGrid* list_ = nullptr;
    QueryModel* listModel_ = nullptr;
    FieldSet roomFields_;
    FieldSet clientFields_;
    FieldSet receiptFields_;
    PhotoLabel* photo_ = nullptr;
    DataGrid* bills_ = nullptr;
    QueryModel* billsModel_ = nullptr;
    DataGrid* deposits_ = nullptr;
    QueryModel* depositsModel_ = nullptr;
};
