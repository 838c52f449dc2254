#pragma once

#include "cell_format.h"
#include "journal.h"

#include <QDate>
#include <QDialog>
#include <functional>

class BuildingStrip;
class DataGrid;
class DateEdit;
class FileDialogs;
class Prompt;
class QAction;
class QLineEdit;
class QueryModel;
class TDM;

// How the report windows' grids show a column of the given kind.
ColumnFormat gridFormat(journal::ColumnKind kind);

// "财务流水帐": the journal of a period in either view, its documents opened
// for correction and audited one by one or in bulk.
class TfrmStat_mx final : public QDialog {
    Q_OBJECT
public:
    // The bulk audit dialog for the window's period; none: the button says so.
    using BulkAudit = std::function<void(QDate from, QDate to)>;

    TfrmStat_mx(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
                BulkAudit bulkAudit = {});
    ~TfrmStat_mx() override;

    // Modal and centred: the period and boxes as they stand (today, empty).
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     BulkAudit bulkAudit = {});
    // For one room and client over the year up to today, under the journal's
    // function code while it is open.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const QString& roomCode, const QString& clientName, BulkAudit bulkAudit = {});

    // The year up to today: the same day a year before (28 February for 29 February).
    static QDate yearBefore(QDate today);

    void setPeriod(QDate from, QDate to);
    void setRoomAndClient(const QString& roomCode, const QString& clientName);
    void query(journal::View view);
    void openCurrentDocument();
    void auditCurrent(bool audit);
    void bulkAudit();

public slots:
    void done(int result) override;

private:
    QWidget* buildToolBar();
    QWidget* buildSearch();
    void setupGrid();
    void setupMenu();
    void defineColumns();
    void applyLayouts();
    void showBuilding(const QString& building);
    void load(const journal::Query& q);
    QString currentText(const QString& column) const;
    void saveLayout();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    BulkAudit bulkAudit_;
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
    QLineEdit* room_ = nullptr;
    QLineEdit* client_ = nullptr;
    QLineEdit* kind_ = nullptr;
    QLineEdit* memo_ = nullptr;
    QLineEdit* number_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    journal::View view_ = journal::View::Collection;
    bool layoutSaved_ = false;
};
