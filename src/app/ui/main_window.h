#pragma once

#include "desktop_file_dialogs.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class Dispatcher;
class Prompt;
class TDM;
class TfrmMain_tp;

// TfrmMain: the MDI frame with the toolbar, the four status-bar panels, the
// home page and every action bound to the dispatcher.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

    Dispatcher& dispatcher() const { return *dispatcher_; }
    QAction* action(const QString& name) const { return actions_.value(name); }
    TfrmMain_tp* homePage() const { return home_; }
    QLabel* statusPanel(int i) const { return panels_[i]; }

    // After a successful login: caption, status panels, rights, home page.
    void enterSession(const struct HomeCounters& counters);
    // The automatic backup of the day's first start, its result on the status
    // bar and a warning when the last good backup is too old.
    void backupAtStart();
    QLabel* backupStatus() const { return backupStatus_; }
    // TfrmSystem2; a save there ends the program.
    void openBasicSettings();
    // TfrmSystem2 as a new installation shows it after the login: a save
    // there asks for a new session (loginAgainRequested) instead of an end.
    void openFirstStartSettings();
    // Shows a dialog modally and centred, then lets it go.
    void showModal(class QDialog* dialog);

signals:
    // The settings just saved take effect in a new session: the caller makes
    // the data module and the main window again and shows the login.
    void loginAgainRequested();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void showBackupStatus();
    void endSession();
    void recordDailyStats();
    void createActions();
    void createToolBar();
    void createStatusBar();
    void registerWindows();
    void openForcedChange();
    void applyRights();
    void showHomePage();
    void openSmsPlatform();
    // The journal's "批量数据审核".
    std::function<void(QDate, QDate)> bulkAudit();

    TDM& dm_;
    Prompt& prompt_;
    DesktopFileDialogs files_;
    Dispatcher* dispatcher_;
    QMdiArea* mdi_;
    TfrmMain_tp* home_ = nullptr;
    QMdiSubWindow* homeWindow_ = nullptr;
    class Tfrm_dx_pt* smsPlatform_ = nullptr; // made once, shown again on demand
    QHash<QString, QAction*> actions_;
    QAction* receivable_ = nullptr;
    QLabel* panels_[4] = {};
    QLabel* backupStatus_ = nullptr;
    bool sessionEntered_ = false;
};
