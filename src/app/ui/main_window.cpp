/*
 * Builds the MDI main window and binds every function to the Dispatcher. createActions makes one
 * named QAction per functions::table entry, plus a separate receivable action; the toolbar and
 * applyRights then look these actions up by name. Triggering an action passes its name to the
 * dispatcher, which runs the opener that registerWindows stored for that function code and reports
 * the current window's text into status panel 0. enterSession marks a session as live, fills the
 * status panels, applies the operator's rights and shows the home page. endSession records the
 * daily statistics and runs the automatic backup at most once per entered session, either when the
 * window closes or before a new login.
 */
#include "main_window.h"

#include "tenancy_openers.h"

#include "about_box.h"
#include "action_panel.h"
#include "auto_backup.h"
#include "base_import_window.h"
#include "baseinfo_window.h"
#include "batch_reading_window.h"
#include "browser_window.h"
#include "bulk_audit_dialog.h"
#include "charge_notice_window.h"
#include "checkin_correction_window.h"
#include "checkout_correction_window.h"
#include "client_window.h"
#include "clock.h"
#include "collection_window.h"
#include "consistency_window.h"
#include "correction_window.h"
#include "daily_stats.h"
#include "data_tidy_dialog.h"
#include "db_error.h"
#include "dispatcher.h"
#include "expiry_notice_window.h"
#include "fee_windows.h"
#include "function_codes.h"
#include "function_scope.h"
#include "home_page.h"
#include "journal_window.h"
#include "login_service.h"
#include "modal.h"
#include "operation_window.h"
#include "overview_window.h"
#include "password_dialog.h"
#include "print_actions.h"
#include "prompt.h"
#include "receivable_window.h"
#include "room_tool_windows.h"
#include "room_window.h"
#include "sms_platform_window.h"
#include "system_settings_window.h"
#include "tdm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

namespace {

// A toolbar slot is an action's object name and an icon base name; a null action marks a
// separator.
struct ToolButton {
    const char* action; // nullptr: separator
    const char* icon;
};

// The toolbar from left to right.
constexpr ToolButton kToolBar[] = {
    {"act_kzt", "console"},      {"act_change_pwd", "password"},
    {nullptr, nullptr},          {"receivable", "receivable"},
    {"act_stat_mx", "journal"},  {"act_qry1", "browser"},
    {"act_cwjz", "corrections"}, {nullptr, nullptr},
    {"act_databack", "backup"},  {"act_datarestore", "restore"},
    {nullptr, nullptr},          {"act_help_about", "about"},
    {"act_close", "exit"},
};

} // namespace

TfrmMain::TfrmMain(TDM& dm, Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), dm_(dm), prompt_(prompt), files_(this) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kMainCaption);
    // The dispatcher is made first because the action lambdas, registerWindows and the connect
    // below all use it.
    dispatcher_ = new Dispatcher(dm_, prompt_, this);
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(236, 242, 248));
    setCentralWidget(mdi_);
    // The order matters. createToolBar finds its actions in actions_, and the connect below writes
    // to panels_[0], which createStatusBar makes.
    createActions();
    createToolBar();
    createStatusBar();
    registerWindows();
    connect(dispatcher_, &Dispatcher::currentWindowText, this,
            [this](const QString& t) { panels_[0]->setText(t); });
}

void TfrmMain::createActions() {
    // Each entry's action name is both the object name and the key in actions_. On a trigger, that
    // name is passed to the dispatcher, which chooses the registered opener.
    for (const FunctionEntry& e : functions::table()) {
        auto* a = new QAction(e.caption, this);
        a->setObjectName(e.action);
        if (!e.shortcut.isEmpty())
            a->setShortcut(QKeySequence(e.shortcut));
        // WindowShortcut keeps the key active while any widget of this window has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        const QString name = e.action;
        connect(a, &QAction::triggered, this, [this, name] { dispatcher_->dispatch(name); });
        // Adding each action to the window makes its shortcut work even when the action has no
        // toolbar button.
        addAction(a);
        actions_.insert(e.action, a);
    }
    // The receivable report skips the dispatcher and opens directly with the bulk-audit callback.
    // It is stored under "receivable" so that kToolBar and applyRights can reach it.
    receivable_ = new QAction(QStringLiteral("应收已收表"), this);
    receivable_->setObjectName(QStringLiteral("receivable"));
    connect(receivable_, &QAction::triggered, this,
            [this] { TfrmStat_mx3_2::open(dm_, prompt_, files_, this, bulkAudit()); });
    actions_.insert(QStringLiteral("receivable"), receivable_);
}

void TfrmMain::createToolBar() {
    auto* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    bar->setStyleSheet(QStringLiteral("QToolBar { background: rgb(240,251,255); }"));
    for (const ToolButton& t : kToolBar) {
        if (!t.action) {
            bar->addSeparator();
            continue;
        }
        // value() gives nullptr for an unknown name, so every name in kToolBar must be a
        // function-table action or "receivable".
        QAction* a = actions_.value(QLatin1String(t.action));
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(t.icon))));
        bar->addAction(a);
    }
    // The data browser is reached from elsewhere; its button stays hidden.
    actions_.value(QStringLiteral("act_qry1"))->setVisible(false);
}

void TfrmMain::createStatusBar() {
    const char* initial[] = {"当前窗体：", "操作员：", "登录时间：", "服务器："};
    // Panel 0 (the current window) is wider (260 against 200) and takes the stretch; the other
    // three keep their width. The texts are labels that enterSession replaces.
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(QString::fromUtf8(initial[i]), this);
        panels_[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panels_[i]->setMinimumWidth(i == 0 ? 260 : 200);
        statusBar()->addWidget(panels_[i], i == 0 ? 1 : 0);
    }
    // As a permanent widget, the backup label sits at the right end and is not hidden by temporary
    // status messages.
    backupStatus_ = new QLabel(this);
    backupStatus_->setObjectName(QStringLiteral("statusBackup"));
    statusBar()->addPermanentWidget(backupStatus_);
}

void TfrmMain::showBackupStatus() {
    // The label shows the state stored in the data folder, and the tooltip carries that state's
    // last message.
    const AutoBackupState state = readAutoBackupState(dm_.dataFolder());
    backupStatus_->setText(autoBackupStatusText(state));
    backupStatus_->setToolTip(state.lastMessage);
}

void TfrmMain::backupAtStart() {
    // The status label is refreshed whether or not the start backup reports a warning; an empty
    // warning shows no prompt.
    const QString warning = autoBackupAtStart(dm_.dataFolder(), dm_.clock().now());
    showBackupStatus();
    if (!warning.isEmpty())
        prompt_.warning(warning);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // endSession runs before the base handling, while the database is still open.
    endSession();
    QMainWindow::closeEvent(event);
}

// The day's statistics and the automatic backup, once per session: at the
// window's close, or before a new login replaces the window without one.
void TfrmMain::endSession() {
    // Not after a restore: the database closed then is the one put back.
    if (sessionEntered_ && dm_.db()) {
        recordDailyStats();
        autoBackupNow(dm_.dataFolder(), dm_.clock().now());
    }
    // The flag is cleared even when nothing ran, so a later close after a relogin does not record
    // or back up a second time.
    sessionEntered_ = false;
}

// The day's rent statistics; nothing here may keep the program from closing.
void TfrmMain::recordDailyStats() {
    try {
        // Only DbError is caught; the session ends whether or not the statistics were written.
        daily_stats::record(*dm_.db(), dm_.clock().today());
    } catch (const DbError&) {
        // Logged by the store.
    }
}

void TfrmMain::showModal(QDialog* dialog) {
    // execCentred blocks until the dialog closes; deleteLater then frees it once control is back
    // in the event loop. Each caller therefore hands over a freshly made dialog.
    execCentred(*dialog, this);
    dialog->deleteLater();
}

void TfrmMain::registerWindows() {
    using Caption = Dispatcher::Caption;
    Dispatcher& d = *dispatcher_;
    // The console opens modally with three panel tools, each given as an object name, a caption
    // and a callback.
    d.registerWindow(
        functions::Console,
        [this] {
            const QList<PanelTool> tools = {
                {"btnTidy", "数据整理", [this] { runDataTidy(dm_, prompt_, this); }},
                {"btnLog", "查看操作日志",
                 [this] { openBrowser(dm_, prompt_, files_, browsers::Kind::OperationLog, this); }},
                {"btnPldr", "快速创建资料",
                 [this] { TfrmPldr::open(dm_, prompt_, files_, this); }}};
            showModal(makeConsole(*dispatcher_, this, tools));
        },
        false);
    d.registerWindow(
        functions::Corrections, [this] { showModal(makeCorrections(*dispatcher_, this)); }, false);
    d.registerWindow(
        functions::Browser, [this] { showModal(makeBrowser(*dispatcher_, this)); }, false);
    // The nine base-info codes share one opener, whose print callback prints a base-info document
    // for a flag and an id.
    for (int code : {functions::Reservation, functions::OtherIncome, functions::Operators,
                     functions::RoomTypes, functions::Buildings, functions::ExpenseTypes,
                     functions::OtherExpense, functions::IncomeTypes, functions::ChargeTypes})
        d.registerWindow(code, [this] {
            TfrmBaseinfo::Options options;
            options.print = [this](int flag, qint64 id) {
                printBaseinfoDocument(dm_, prompt_, files_, this, flag, id);
            };
            openBaseinfoWindow(dm_, prompt_, this, options);
        });
    d.registerWindow(functions::Rooms, [this] {
        // The room window gets the shared tenancy openers, except that details opens the journal
        // for the room's code and the tenant.
        TfrmFw::Openers openers = tenancyOpeners(dm_, prompt_, files_, this);
        openers.details = [this](const RoomContext& room, const QString& tenant) {
            TfrmStat_mx::open(dm_, prompt_, files_, this, room.code, tenant, bulkAudit());
        };
        openRoomWindow(dm_, prompt_, files_, this, std::move(openers));
    });
    d.registerWindow(functions::Journal,
                     [this] { TfrmStat_mx::open(dm_, prompt_, files_, this, bulkAudit()); });
    d.registerWindow(functions::Clients, [this] { TfrmClient::open(dm_, prompt_, files_, this); });
    d.registerWindow(functions::CheckoutCorrection,
                     [this] { TfrmSfTf1::open(dm_, prompt_, files_, this); });
    d.registerWindow(functions::CheckinCorrection, [this] { TfrmRz1::open(dm_, prompt_, this); });
    d.registerWindow(functions::Collection, [this] { TfrmSf::open(dm_, prompt_, files_, this); });
    d.registerWindow(functions::MonthlyReading, [this] {
        // The nested callback opens batch reading inside a FunctionScope for BatchReading, held
        // for the length of the call, and parents it to the window that asks.
        TfrmOperation::open(dm_, prompt_, files_, this, [this](QWidget* parent) {
            const FunctionScope scope(dm_.session(), functions::BatchReading);
            TfrmOperation2::open(dm_, prompt_, files_, parent);
        });
    });
    d.registerWindow(functions::ChargeCorrection,
                     [this] { TfrmSf1::open(dm_, prompt_, files_, this); });
    d.registerWindow(functions::SmsNotices, [this] { TfrmDx::open(dm_, prompt_, this); });
    d.registerWindow(functions::BatchReading,
                     [this] { TfrmOperation2::open(dm_, prompt_, files_, this); });
    // Each browse code maps to one browser kind; the kind is captured by value for each opener.
    for (const auto& [code, kind] :
         {std::pair{functions::ReadingBrowse, browsers::Kind::Readings},
          std::pair{functions::MoneyBrowse, browsers::Kind::Collections},
          std::pair{functions::CheckinBrowse, browsers::Kind::Checkins},
          std::pair{functions::CheckoutBrowse, browsers::Kind::Checkouts},
          std::pair{functions::EquipmentBrowse, browsers::Kind::Equipment}})
        d.registerWindow(code, [this, kind] { openBrowser(dm_, prompt_, files_, kind, this); });
    d.registerWindow(functions::ClientQuery, [this] { TfrmClient1::open(dm_, prompt_, this); });
    d.registerWindow(
        functions::About, [this] { showModal(new TfrmWelcome(dm_.settings().login.www, this)); },
        true, Caption::Own);
    d.registerWindow(
        functions::BasicSettings, [this] { openBasicSettings(); }, true, Caption::Own);
    // One dialog serves the password, backup and restore pages; it shows the
    // page of the current function code.
    for (const int code : {functions::ChangePassword, functions::Backup, functions::Restore})
        d.registerWindow(code, [this] {
            auto* w = new TfrmSmallForm(dm_, prompt_, this, &files_);
            // The quit is queued, so it runs from the event loop after the emitting handler has
            // returned.
            connect(w, &TfrmSmallForm::quitRequested, qApp, &QApplication::quit,
                    Qt::QueuedConnection);
            showModal(w);
        });
    d.registerWindow(
        functions::HomePage, [this] { showHomePage(); }, false, Caption::Own);
    d.registerWindow(
        functions::Close,
        [this] {
            // Sub-windows are closed first; close() then runs closeEvent and with it endSession.
            mdi_->closeAllSubWindows();
            close();
        },
        false, Caption::Own);
}

void TfrmMain::openForcedChange() {
    // The right "isby33" is required; without it the user sees a warning and nothing opens.
    if (!dm_.session().has(QStringLiteral("isby33"))) {
        prompt_.warning(QStringLiteral("你没有房屋信息强行变更权力，不能进行操作！"));
        return;
    }
    showModal(new TfrmYskbg(dm_, prompt_, {}, this));
}

std::function<void(QDate, QDate)> TfrmMain::bulkAudit() {
    return [this](QDate from, QDate to) { Tfrm_pljs::open(dm_, prompt_, from, to, this); };
}

void TfrmMain::openSmsPlatform() {
    // The SMS platform dialog is made once and shown again on later calls. Its first callback
    // dispatches "act_dx"; the second opens TfrmDx3 on top of the platform dialog.
    if (!smsPlatform_)
        smsPlatform_ = new Tfrm_dx_pt([this] { dispatcher_->dispatch(QStringLiteral("act_dx")); },
                                      [this] { TfrmDx3::open(dm_, prompt_, smsPlatform_); }, this);
    execCentred(*smsPlatform_, this);
}

void TfrmMain::openBasicSettings() {
    auto* w = new TfrmSystem2(dm_, prompt_, this);
    connect(w, &TfrmSystem2::quitRequested, qApp, &QApplication::quit, Qt::QueuedConnection);
    showModal(w);
}

void TfrmMain::openFirstStartSettings() {
    auto* w = new TfrmSystem2(dm_, prompt_, this);
    // In this mode a save asks for a new login. The queued handler ends the session first, so
    // statistics and backup run before the caller replaces the window.
    w->setLoginAfterSave(true);
    connect(
        w, &TfrmSystem2::loginRequested, this,
        [this] {
            endSession();
            emit loginAgainRequested();
        },
        Qt::QueuedConnection);
    showModal(w);
}

void TfrmMain::showHomePage() {
    // The home page is built once as a frameless MDI sub-window. Its requests are matched by
    // caption: three need an exact match, the error check needs only a substring, and any other
    // caption produces the no-function warning.
    if (!home_) {
        home_ = new TfrmMain_tp(dm_, *dispatcher_, prompt_, this);
        connect(home_, &TfrmMain_tp::windowRequested, this, [this](const QString& caption) {
            if (caption == QStringLiteral("房屋信息强行变更"))
                openForcedChange();
            else if (caption == QStringLiteral("中途补交费用"))
                TfrmBfy::open(dm_, prompt_, files_, this);
            else if (caption == QStringLiteral("短信平台"))
                openSmsPlatform();
            else if (caption.contains(QStringLiteral("系统错误智能识别")))
                TfrmCwfx::open(
                    dm_, prompt_,
                    [this](const QString& room, const QString& tenant) {
                        TfrmStat_mx::open(dm_, prompt_, files_, this, room, tenant, bulkAudit());
                    },
                    this);
            else
                prompt_.warning(functions::kNoFunction);
        });
        homeWindow_ = mdi_->addSubWindow(home_, Qt::FramelessWindowHint);
    }
    // Rights are reapplied on every show, not only when the page is first built.
    home_->applyRights();
    homeWindow_->showMaximized();
}

void TfrmMain::applyRights() {
    const Session& s = dm_.session();
    // The action is enabled exactly when the session holds the right. An action name missing from
    // actions_ gives nullptr.
    auto enable = [this, &s](const char* action, const char* right) {
        actions_.value(QLatin1String(action))->setEnabled(s.has(QLatin1String(right)));
    };
    enable("act_kzt", "isby2");
    enable("act_stat_mx", "isby7");
    enable("act_qry1", "isby9");
    enable("act_cwjz", "isby21");
    receivable_->setEnabled(s.has(QStringLiteral("isby5")));
    // The console's visibility depends only on the glc setting, whatever right enabled it above.
    actions_.value(QStringLiteral("act_kzt"))
        ->setVisible(dm_.settings().login.glc == QStringLiteral("总公司"));
}

void TfrmMain::enterSession(const HomeCounters& counters) {
    // The flag is set first, so a later endSession knows a session was entered.
    sessionEntered_ = true;
    setWindowTitle(kVersionedCaption);
    const QStringList texts = loginStatusTexts(dm_);
    // value(i) gives an empty text if loginStatusTexts returns fewer than four entries.
    for (int i = 0; i < 4; ++i)
        panels_[i]->setText(texts.value(i));
    applyRights();
    // The next line dereferences home_, so this dispatch must already have built the home page
    // through showHomePage.
    dispatcher_->dispatch(QStringLiteral("act_base_maintp"));
    home_->showCounters(counters);
}
