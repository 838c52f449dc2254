#pragma once

#include "bill_engine.h"
#include "field_set.h"
#include "row.h"
#include "settlement.h"

#include <QDialog>
#include <QHash>
#include <functional>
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
    // Opens batch meter reading over the window; none given answers that the
    // function is missing.
    using BatchReadingOpener = std::function<void(QWidget* parent)>;

    TfrmOperation(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
                  BatchReadingOpener batchReading = {});
    ~TfrmOperation() override;

    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     BatchReadingOpener batchReading = {});

    void search();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildAmounts();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    std::optional<Row> currentBill() const;
    void showCurrentRow();
    void showBill(const Row& bill);
    void setMonth(const QString& year, const QString& month);
    QString month() const;
    void showAmounts(const std::optional<settlement::Amounts>& amounts);
    void previewAmounts();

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
    void openBatchReading();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    BatchReadingOpener batchReading_;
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
    QHash<QString, QLineEdit*> amounts_;
    billing::BillRow draft_;  // the reading being typed, as prefilled for its room and month
    billing::BillRow stored_; // the bill being edited, as saved
    bool adding_ = false;
    qint64 editingId_ = 0;
    bool settingFields_ = false; // no prefill while the window fills its own boxes
    std::unique_ptr<GridQuery> query_;
    std::unique_ptr<GridLayoutKeeper> layout_;
};
