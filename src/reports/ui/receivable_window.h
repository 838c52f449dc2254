/*
 * Declares the receivable/received dialog: its public entry points start the analysis, apply a
 * counter filter, open a room's journal and send an SMS, and the private members build the widgets
 * and reload the grid. Nothing loads into the grid until analyse() has succeeded.
 */
#pragma once

#include "journal_window.h"
#include "receivable.h"

#include <QDialog>

class BuildingStrip;
class DataGrid;
class FileDialogs;
class Prompt;
class QLabel;
class QProgressBar;
class QPushButton;
class QueryModel;
class TDM;

// "应收已收表": the analysis of this year's coverage month by month, its four
// counters as filters, the building links, the journal of a room and an SMS
// to its tenant.
class TfrmStat_mx3_2 final : public QDialog {
    Q_OBJECT
public:
    TfrmStat_mx3_2(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr,
                   TfrmStat_mx::BulkAudit bulkAudit = {});
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     TfrmStat_mx::BulkAudit bulkAudit = {});

    // analyse must succeed before showFilter loads anything; until then showFilter only warns.
    void analyse();
    void showFilter(receivable::Filter filter);
    void showDetails();
    void sendSms();

private:
    QWidget* buildButtons();
    QWidget* buildNote();
    void setupGrid();
    void setupMenu();
    void defineColumns();
    void applyHiddenColumns();
    void showBuilding(const QString& building);
    void load(const journal::Query& q);
    void showCounters();
    QString currentText(const QString& column) const;
    QColor cellColour(int row, const QString& field) const;

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    // Passed unchanged to TfrmStat_mx::open by showDetails.
    TfrmStat_mx::BulkAudit bulkAudit_;
    QPushButton* idle_ = nullptr;
    QPushButton* receivable_ = nullptr;
    QPushButton* arrears_ = nullptr;
    QPushButton* expiring_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* band_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    // Set by the first successful analyse; gates showFilter and showBuilding.
    bool analysed_ = false;
};
