#pragma once

#include "field_set.h"
#include "outcome.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>
#include <memory>

class Clock;
class Database;
class DataGrid;
class FileDialogs;
class GridQuery;
class MoneyEdit;
class Prompt;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryModel;
class RecordForm;
class TDM;
struct Session;

// "退房数据纠正": lists the check-outs and corrects their amounts, readings
// and audit marks, enters a missing check-out by hand, deletes and reprints.
// It never touches the tenancy, the room or the bills.
class TfrmSfTf1 final : public QDialog {
    Q_OBJECT
public:
    // With a document number the list shows that one check-out (the
    // journal's document lookup).
    TfrmSfTf1(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
              QString docNumber = {});
    ~TfrmSfTf1() override;

    // Opened for one check-out document from another window: the window's
    // function code while it is open, the caller's again when it closes.
    static void openDocument(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                             const QString& docNumber);
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    qint64 currentId() const;
    void search();
    void showAll();

private:
    QWidget* buildSearch();
    QWidget* buildInputBox();
    QWidget* buildAmounts();
    QWidget* buildDetails();
    QWidget* buildButtons();
    void setupGrid();
    void setupMenu();
    MoneyEdit* amountBox(const QString& column);
    void showCurrentRow();
    void recompute();

    void add();
    void chooseRoom();
    void edit();
    void save();
    void cancel();
    void remove();
    void reprint();
    void editReadings();
    void markAudited();
    void cancelAudit();
    using AuditChange = Outcome (*)(Database&, const Session&, const Clock&, const QString&,
                                    qint64);
    void changeAudit(AuditChange change);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    QString docNumber_;
    RecordForm* form_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    FieldSet fields_;
    QHash<QString, QPushButton*> buttons_;
    QLineEdit* searchRoom_ = nullptr;
    QLineEdit* refund_ = nullptr;
    QVariantMap editing_; // the record being edited, columns the boxes do not show included
    qint64 editingId_ = 0;
    std::unique_ptr<GridQuery> query_;
};
