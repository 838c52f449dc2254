/*
 * Shows the unpaid bills, each with a tick stored in the database, sends each ticked tenant a
 * charge notice through SmsRunPanel, and shows the history of recorded notices. Ticks are written
 * to the database as they change, and chargeNotices reads the ticked bills back from there, so the
 * grid shows that state rather than holding it. A run starts only after the account passes
 * checkAccount. While it runs, the buttons and the bill grid are disabled. When it finishes, the
 * run is logged and both grids are reloaded.
 */
#include "charge_notice_window.h"

#include "data_grid.h"
#include "db_failure.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "sms_account_box.h"
#include "sms_notices.h"
#include "sms_run_panel.h"
#include "sms_windows_common.h"
#include "tdm.h"
#include "tick_column.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTick = QStringLiteral("isqdtf");

} // namespace

TfrmDx::TfrmDx(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmDx"));
    setWindowTitle(sms::kChargeRun);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    buildTop(layout);
    auto* middle = new QHBoxLayout;
    // The bill grid stretches beside the run panel, and the bills row takes three parts of the
    // height to the history's two.
    middle->addWidget(buildBills(), 1);
    run_ = new SmsRunPanel(this);
    middle->addWidget(run_);
    layout->addLayout(middle, 3);
    layout->addWidget(buildHistory(), 2);
    connect(run_, &SmsRunPanel::runningChanged, this, &TfrmDx::setRunning);
    // showAll clears every tick before loading, so the window always opens with no bill selected.
    showAll();
    reloadHistory();
}

void TfrmDx::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmDx window(dm, prompt, parent);
    execCentred(window, parent);
}

void TfrmDx::buildTop(QBoxLayout* layout) {
    account_ = new SmsAccountBox(bulkAccountIni(dm_), objectName(), true, this);
    buttons_ = addAccountRow(layout, this, account_,
                             {{"btnTickAll", "选择全部", [this] { setTicks(true); }},
                              {"btnTickNone", "选择取消", [this] { setTicks(false); }},
                              {"btnSend", "发送短信", [this] { send(); }},
                              {"btnClearHistory", "清除历史短信记录", [this] { clearHistory(); }},
                              {"btnAll", "全部数据", [this] { showAll(); }}});
    // The last button is "全部数据"; it is hidden, though showAll still runs from the constructor.
    buttons_.last()->hide();
}

QWidget* TfrmDx::buildBills() {
    using C = ColumnFormat;
    auto* group = new QGroupBox(QStringLiteral("未缴款或欠费的信息"), this);
    auto* inner = new QVBoxLayout(group);
    grid_ = new DataGrid(group);
    grid_->setObjectName(QStringLiteral("grid"));
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{kTick, "选择群发", C::Check, 60, GridStyle::MoneyGreen},
                       {"glc", "楼栋", C::Text, 70},
                       {"fw_code", "房号", C::Text, 70},
                       {"fwcode", "内部编码", C::Text, 70},
                       {"lxr", "客户名称", C::Text, 70},
                       {"lxdh", "联系电话", C::Text, 95},
                       {"thismonth", "结算月份", C::Text, 60},
                       {"cb_update", "开始日期", C::Date, 85},
                       {"zjyxq", "结束日期", C::Date, 85},
                       {"ysje", "应收金额", C::Money, 80},
                       {"jzlx", "收费类型", C::Text, 70},
                       {"jfdate1", "结算日", C::Number, 50},
                       {"otherfy_dq", "通知次数", C::Number, 60}});
    grid_->setFooterCount(QStringLiteral("fw_code"));
    grid_->setFooterSum(QStringLiteral("ysje"));
    grid_->setMinimumSize(900, 260);
    // The callback returns whether the tick reached the database; a failed write is shown to the
    // operator and reported as false.
    connectTickColumn(*grid_, *model_, kTick, [this](qint64 id, bool ticked) {
        try {
            sms::setChargeTick(*dm_.db(), id, ticked);
            return true;
        } catch (const DbError& e) {
            prompt_.show(dbReadFailure(e));
            return false;
        }
    });
    inner->addWidget(grid_);
    return group;
}

QWidget* TfrmDx::buildHistory() {
    using C = ColumnFormat;
    auto* group = new QGroupBox(QStringLiteral("群发的历史短信"), this);
    auto* inner = new QVBoxLayout(group);
    history_ = new DataGrid(group);
    history_->setObjectName(QStringLiteral("gridHistory"));
    historyModel_ = new QueryModel(history_);
    history_->setModel(historyModel_);
    history_->setColumns({{"thismonth", "结算月份", C::Text, 60},
                          {"glc", "楼栋", C::Text, 70},
                          {"fw_code", "房号", C::Text, 70},
                          {"lxr", "客户名称", C::Text, 70},
                          {"lxdh", "联系电话", C::Text, 95},
                          {"ysje", "应收金额", C::Money, 80},
                          {"fbr", "发送人", C::Text, 70},
                          {"fbrq", "发送日期", C::Date, 85}});
    history_->setFooterCount(QStringLiteral("fw_code"));
    history_->setMinimumHeight(160);
    inner->addWidget(history_);
    return group;
}

void TfrmDx::showAll() {
    try {
        // A failed clear is shown, but the list is still loaded with whatever ticks remain.
        sms::setChargeTicks(*dm_.db(), false);
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    const sms::Query q = sms::chargeListQuery();
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmDx::reloadHistory() {
    const sms::Query q = sms::historyQuery();
    reloadGrid(*history_, *historyModel_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmDx::setTicks(bool ticked) {
    try {
        sms::setChargeTicks(*dm_.db(), ticked);
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    const sms::Query q = sms::chargeListQuery();
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmDx::send() {
    const sms::Account account = account_->account();
    if (const Outcome ok = sms::checkAccount(account); !ok) {
        prompt_.warning(ok.message);
        return;
    }
    // The account is remembered only after it has passed the check, and before anything is sent.
    account_->remember();
    std::vector<sms::Notice> notices;
    try {
        // dx1 and dx2 are reread from fields.ini on every run, so edits to that file take effect
        // without reopening the window; a database failure while building the notices stops before
        // anything is sent.
        const sms::ChargeTexts texts = sms::readChargeTexts(dm_.fieldsIni());
        notices = sms::chargeNotices(*dm_.db(), texts.dx1, texts.dx2);
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
        return;
    }
    run_->start(
        sms::readGatewaySettings(dm_.loginIni()), account, std::move(notices),
        [this](const sms::Notice& n) {
            // For each notice handed back by the run, the bill's history row and its count are
            // written. If that fails, the message has already gone out, so only a line in the run
            // panel says so.
            try {
                sms::recordChargeSent(*dm_.db(), dm_.session(), dm_.clock(), n.id);
            } catch (const DbError&) {
                run_->addLine(n.who + QStringLiteral("已发送，但发送记录没有保存"));
            }
        },
        [this](bool) { finishRun(); });
}

void TfrmDx::finishRun() {
    prompt_.info(sms::kFinished);
    // The run is logged once, after the last notice, and the bills are reloaded so the grid shows
    // what recordChargeSent changed.
    sms::logRun(*dm_.db(), dm_.session(), dm_.clock(), sms::kChargeRun);
    reloadHistory();
    const sms::Query q = sms::chargeListQuery();
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmDx::clearHistory() {
    // Nothing is deleted unless the operator confirms; the history grid is reloaded even if
    // clearing failed.
    if (!prompt_.ask(sms::kClearHistoryQuestion))
        return;
    try {
        sms::clearHistory(*dm_.db());
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    reloadHistory();
}

void TfrmDx::setRunning(bool running) {
    for (QPushButton* b : std::as_const(buttons_))
        b->setEnabled(!running);
    // Disabling the grid keeps ticks from changing while the notices built from them are being
    // sent.
    grid_->setEnabled(!running);
}

void TfrmDx::reject() {
    // Closing during a run stops it after the message being sent.
    run_->cancel();
    QDialog::reject();
}
