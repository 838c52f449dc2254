/*
 * Declares the client dialog, whose search strip, input box and button row come from separate
 * private builders. It keeps its grid, model, form, menu and photo label as pointers, beside a
 * field set, a caption-keyed button table and the id under edit.
 */
#pragma once

#include "field_set.h"

#include <QDialog>
#include <QHash>
#include <memory>

class DataGrid;
class FileDialogs;
class GridQuery;
class PhotoLabel;
class Prompt;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;

// "客户资料": the clients with their identity-card data and photo.
class TfrmClient : public QDialog {
    Q_OBJECT
public:
    TfrmClient(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);
    // Declared here and defined out of line because query_ is a unique_ptr to GridQuery, which
    // this header only forward-declares; the type must be complete where the destructor is
    // defined.
    ~TfrmClient() override;

    // Shows the window modally and centred.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    void showAll();
    void search();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    void reloadNames();

    qint64 currentId() const;
    void showCurrentRow();
    void fillFromIdNumber();
    void add();
    void edit();
    void save();
    void cancel();
    void remove();
    void takePhoto();
    void openImport();
    void openHistory();

    // Held by reference, so the TDM, Prompt and FileDialogs passed in must outlive the window.
    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchName_ = nullptr;
    QLineEdit* searchId_ = nullptr;
    PhotoLabel* photo_ = nullptr;
    qint64 editingId_ = 0;
    std::unique_ptr<GridQuery> query_;
};
