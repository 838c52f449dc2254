#pragma once

#include "baseinfo_pages.h"
#include "ctr_baseinfo.h"
#include "field_set.h"
#include "room_selection.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class DataGrid;
class DateEdit;
class ListFrame;
class Prompt;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;

// The generic master-data editor: one window for the nine kinds of baseinfo
// record, the kind chosen by the function code current when it opens. It
// gives the previous function code back when it closes.
class TfrmBaseinfo : public QDialog {
    Q_OBJECT
public:
    // Prints a document (flag of its kind, row id); wired by the printing code.
    using PrintHook = std::function<void(int flag, qint64 id)>;
    // Lets the user pick a room; none when nothing was chosen.
    using RoomChooser = std::function<std::optional<RoomContext>()>;

    struct Options {
        // The financial journal's document lookup: only this document is listed.
        QString documentNumber;
        // Put into the reservation search boxes (a room's reservations).
        QString room;
        QString name;
        // The first day searched, when not the page's own default.
        QDate from;
        PrintHook print;
    };

    TfrmBaseinfo(TDM& dm, Prompt& prompt, QWidget* parent = nullptr, Options options = {});
    ~TfrmBaseinfo() override;

    int code() const { return code_; }
    // The record saved last in the window, 0 before any.
    qint64 lastSavedId() const { return lastSaved_; }
    void setPrintHook(PrintHook print) { options_.print = std::move(print); }
    void setRoomChooser(RoomChooser chooser) { chooseRoom_ = std::move(chooser); }
    // Runs the page's query again.
    void refresh();

public slots:
    void done(int result) override;

private:
    void build(ListFrame& frame);
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildButtons();
    QWidget* fieldEditor(const baseinfo_pages::Field& field);
    void setupGrid();
    void setupMenu();
    std::function<void()> pageAction(const QString& buttonName);

    void add();
    void edit();
    void save();
    void cancel();
    void remove();
    void offsetDeposit();
    void auditRow(bool mark);
    void print();
    void pickRoom();
    void exportGrid();

    qint64 currentId() const;
    void showCurrentRow();
    void select(qint64 id);
    void reloadTypes();
    void focusField(const QString& column);
    bool amountsAreNumbers();
    BaseinfoSearch search() const;
    void restoreFunctionCode();

    TDM& dm_;
    Prompt& prompt_;
    int code_;
    const baseinfo::Kind& kind_;
    baseinfo_pages::Page page_;
    Options options_;
    Tclass_ctr_Baseinfo ctr_;
    RoomChooser chooseRoom_;

    QueryModel* model_ = nullptr;
    DataGrid* grid_ = nullptr;
    RecordForm* form_ = nullptr;
    QMenu* menu_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* searchName_ = nullptr;
    DateEdit* searchFrom_ = nullptr;
    DateEdit* searchTo_ = nullptr;
    qint64 editingId_ = 0;
    qint64 lastSaved_ = 0;
    bool restored_ = false;
};

// The dispatcher's entry: opens the editor for the current function code,
// modal and centred, and returns when it is closed with the id of the record
// saved there last (0 for none).
qint64 openBaseinfoWindow(TDM& dm, Prompt& prompt, QWidget* parent,
                          TfrmBaseinfo::Options options = {});

// For windows that open the editor themselves (the financial journal with a
// document number, a room's reservations, a new entry for a choice box): the
// function code and title are those of `code` while the editor is open and the
// caller's again afterwards.
qint64 openBaseinfoWindowFor(TDM& dm, Prompt& prompt, QWidget* parent, int code,
                             TfrmBaseinfo::Options options = {});
