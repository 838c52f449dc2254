/*
 * Declares TfrmSf, a modal window that lists bills in a grid beside an input box for correcting
 * the selected bill. The constructor calls the private build and setup members once. edit opens an
 * edit whose bill id stays in editingId_ until save, arrearsLeft or cancel ends it, and both save
 * routes go through post.
 */
#pragma once

#include "batch_prints.h"
#include "field_set.h"
#include "row.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>
#include <memory>
#include <optional>

class BillFeeBox;
class BuildingStrip;
class Clock;
class DataGrid;
class Database;
class FileDialogs;
class GridLayoutKeeper;
class GridQuery;
class Prompt;
class QLineEdit;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;
struct Outcome;
struct Session;
struct Settings;

// "租户交钱": the unpaid bills, their corrections before payment, the
// collection and the charge sheets.
class TfrmSf : public QDialog {
    Q_OBJECT
public:
    TfrmSf(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);
    ~TfrmSf() override;

    // Shows the window modally and centred, listing the bills of the room
    // when a code is given (check-out and the room list send their room).
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const QString& roomCode = {});

    void showRoom(const QString& roomCode);
    void search();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    void rerun();
    std::optional<Row> currentBill() const;
    qint64 currentId() const;
    void showCurrentRow();
    void recompute();

    void edit();
    void save();
    void arrearsLeft();
    using BillSave = Outcome (*)(Database&, const Session&, const Clock&, const Settings&, qint64,
                                 QVariantMap);
    // Takes the save routine as a BillSave pointer so save and arrearsLeft share one error and
    // refresh path.
    void post(const BillSave& saveBill);
    void cancel();
    void remove();
    void collect();
    void printSheet(bool second);
    void printBatch(batch_prints::Kind kind);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    FieldSet fields_;
    BillFeeBox* feeBox_ = nullptr;
    // Filled by buildActionRow and handed to the frame's finish, keyed by the buttons' object
    // names.
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchClient_ = nullptr;
    QLineEdit* searchCode_ = nullptr;
    // Id of the bill being edited, 0 when no edit is open; rerun prefers it over the selected row.
    qint64 editingId_ = 0;
    std::unique_ptr<GridQuery> query_;
    std::unique_ptr<GridLayoutKeeper> layout_;
};
