#pragma once

#include "housekeeping.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class BarChart;
class DataGrid;
class DateEdit;
class Dispatcher;
class Prompt;
class QCalendarWidget;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QueryModel;
class TDM;

// TfrmMain_tp: the home page, a maximised child of the main window. The
// workflow page holds the daily functions, the four counters, a running clock
// and today's lunar date; five list pages follow (each computed when it is
// chosen), then a page of charts.
class TfrmMain_tp : public QWidget {
    Q_OBJECT
public:
    enum Page { Workflow, Vacant, CheckinsOuts, Arrears, RentDue, Contracts, Charts };

    TfrmMain_tp(TDM& dm, Dispatcher& dispatcher, Prompt& prompt, QWidget* parent = nullptr);

    void showCounters(const HomeCounters& c);
    // Buttons follow the operator's rights; called after every login.
    void applyRights();
    // Selects a page, which computes it.
    void showPage(Page page);
    QPushButton* button(const QString& caption) const { return buttons_.value(caption); }
    DataGrid* grid(const QString& name) const { return grids_.value(name); }
    QLabel* counter(Page page) const { return counters_.value(page); }
    QLabel* lunarLabel() const { return lunar_; }
    BarChart* chart(const QString& name) const;

signals:
    // A button that opens a window outside the dispatcher ("房屋信息强行变更", ...).
    void windowRequested(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildWorkflowPage();
    QWidget* buildFlowBox(QWidget* page);
    QWidget* buildCounterBox(QWidget* page);
    QWidget* buildClockBox(QWidget* page);
    void addButton(QWidget* page, QGridLayout* grid, int row, int col, const QString& caption,
                   const QString& action, const QString& right);
    void tick();
    void refreshCounters();
    void pageChosen(int index);

    // The list pages (home_page_lists.cpp).
    DataGrid* makeGrid(QWidget* page, const QString& name);
    void addExport(QWidget* page, DataGrid* grid, QLayout* layout, const QString& caption,
                   const QString& menuItem, const QString& shortcut);
    QWidget* buildVacantPage();
    QWidget* buildCheckinsPage();
    QWidget* buildArrearsPage();
    QWidget* buildRentDuePage();
    QWidget* buildContractsPage();
    void applyFieldCaptions();
    void load(const QString& grid, const QString& sql, const QVariantList& values);
    void loadVacant();
    void loadMonthsMoves();
    void loadCheckins();
    void loadCheckouts();
    void loadArrears();
    void loadRentDue();
    void loadContracts();

    // The chart page (home_page_charts.cpp).
    QWidget* buildChartsPage();
    void loadCharts();

    TDM& dm_;
    Dispatcher& dispatcher_;
    Prompt& prompt_;
    QTabWidget* pages_ = nullptr;
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QString> rightOf_;
    QHash<int, QLabel*> counters_; // by the page a click opens
    QHash<QString, DataGrid*> grids_;
    QHash<QString, QueryModel*> models_;
    QLabel* clock_ = nullptr;
    QLabel* lunar_ = nullptr;
    QDate lunarDay_; // the day the lunar label shows
    QCalendarWidget* calendar_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    DateEdit* checkinFrom_ = nullptr;
    DateEdit* checkinTo_ = nullptr;
    DateEdit* checkoutFrom_ = nullptr;
    DateEdit* checkoutTo_ = nullptr;
    QProgressBar* reminderBusy_ = nullptr;
    QWidget* chartsPage_ = nullptr;
};
