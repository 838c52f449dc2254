#pragma once

#include "field_set.h"
#include "row.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class DataGrid;
class DateEdit;
class FeeDocumentBox;
class FileDialogs;
class GridQuery;
class Prompt;
class QLineEdit;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;

// "中途补交费用": the supplementary fee documents of a date range, their
// entry, audit marks, export and receipt.
class TfrmBfy : public QDialog {
    Q_OBJECT
public:
    TfrmBfy(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
            QString documentNumber = {});
    // Modal and centred; with a document number (the journal) it lists that one only.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const QString& documentNumber = {});
    ~TfrmBfy() override;

    void search();

private:
    QWidget* buildSearch();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    std::optional<Row> current() const;
    void showCurrentRow();

    void add();
    void pickRoom();
    void edit();
    void save();
    void cancel();
    void remove();
    void exportRows();
    void print();
    void markAudit(bool on);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    QString documentNumber_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    FeeDocumentBox* box_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchClient_ = nullptr;
    qint64 editingId_ = 0;
    std::unique_ptr<GridQuery> query_;
};

// The same entry for one room, opened from the room list: a new document at
// once, printed when saved.
class TfrmBfy1 : public QDialog {
    Q_OBJECT
public:
    TfrmBfy1(TDM& dm, Prompt& prompt, FileDialogs& files, qint64 roomId, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent, qint64 roomId);

    void add();
    void save();
    void print();

private:
    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    qint64 roomId_;
    qint64 savedId_ = 0;
    FeeDocumentBox* box_ = nullptr;
    FieldSet fields_;
};
