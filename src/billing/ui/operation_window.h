#pragma once

#include "bill_engine.h"
#include "field_set.h"
#include "row.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class BuildingStrip;
class DataGrid;
class FileDialogs;
class GridLayoutKeeper;
class GridQuery;
class MeterBoxes;
class Prompt;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QueryModel;
class RecordForm;
class TDM;

// "每月结算": the meter readings of the rented rooms turned into their
// monthly bills; the unpaid bills listed, added, edited, deleted, locked and
// printed as notices.
class TfrmOperation : public QDialog {
    Q_OBJECT
public:
    TfrmOperation(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);
    ~TfrmOperation() override;

    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    void search();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    std::optional<Row> currentBill() const;
    void showCurrentRow();
    void showBill(const Row& bill);
    void setMonth(const QString& year, const QString& month);
    QString month() const;

    void add();
    void pickRoom();
    void prefillRoom();
    void clearRoom();
    void edit();
    void save();
    void cancel();
    void remove();
    void lockAll();
    void printNotice();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    FieldSet fields_;
    MeterBoxes* meters_ = nullptr;
    QSpinBox* year_ = nullptr;
    QSpinBox* month_ = nullptr;
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchClient_ = nullptr;
    billing::BillRow draft_; // the new reading, as prefilled for its room and month
    bool adding_ = false;
    qint64 editingId_ = 0;
    bool settingFields_ = false; // no prefill while the window fills its own boxes
    std::unique_ptr<GridQuery> query_;
    std::unique_ptr<GridLayoutKeeper> layout_;
};
