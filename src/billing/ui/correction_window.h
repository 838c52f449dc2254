/*
 * Declares the modal bill correction dialog. Its search strip takes a year, month, room and code,
 * and its grid of bills is driven by a QueryModel and a GridQuery under a RecordForm. A bill fee
 * box and a FieldSet hold the selected bill, and the private actions work on the grid's current
 * bill. A layout keeper is held beside the query.
 */
#pragma once

#include "field_set.h"
#include "row.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class BillFeeBox;
class DataGrid;
class FileDialogs;
class GridLayoutKeeper;
class GridQuery;
class Prompt;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QueryModel;
class RecordForm;
class TDM;

// "收费数据纠正": the collected bills, their corrections, undone collections,
// deletes, audit marks and reprints.
class TfrmSf1 : public QDialog {
    Q_OBJECT
public:
    TfrmSf1(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
            QString documentNumber = {});
    // Defined out of line because query_ and layout_ are unique_ptrs to types that are only
    // forward-declared here, and their deleters need the full definitions.
    ~TfrmSf1() override;

    // Modal and centred; with a document number (the journal) it lists that bill only.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const QString& documentNumber = {});

    void search();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    std::optional<Row> currentBill() const;
    bool passes(int action);
    void showCurrentRow();
    void recompute();
    void showBalance();

    void edit();
    void save();
    void cancel();
    void remove();
    void undo();
    void changeReadings();
    void reprint(bool second);
    void markAudit(bool on);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    QString documentNumber_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    BillFeeBox* feeBox_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QSpinBox* year_ = nullptr;
    QSpinBox* month_ = nullptr;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchCode_ = nullptr;
    qint64 editingId_ = 0;
    std::unique_ptr<GridQuery> query_;
    std::unique_ptr<GridLayoutKeeper> layout_;
};
