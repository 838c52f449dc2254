/*
 * Builds the four-page settings dialog, fills every editor once from loadBasicSettings when it is
 * constructed, and when "确定" is pressed gathers the editors back through collect() into one
 * BasicSettingsForm for saveBasicSettings. fill and collect touch the same widgets in the same
 * shape (4 meter names, 8 fee names, 4 deposit names), so a field added to one must be added to
 * the other. Every page builder must run before fill, because fill writes through the widget
 * pointers the builders assign. The alarm page also runs two bulk database operations,
 * applyLeadToAllRooms and recomputeLateFees, and reports their outcomes through Prompt.
 */
#include "system_settings_window.h"

#include "basic_settings.h"
#include "enter_navigator.h"
#include "gbk_length_validator.h"
#include "number_edit.h"
#include "prompt.h"
#include "settings_mass_changes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shown instead of the save outcome when loginAfterSave_ is set, just before the dialog accepts
// and emits loginRequested.
const QString kSavedLoginAgain = QStringLiteral("设置成功,请重新登录本系统!");

// A plain char literal, so buildBasicPage converts it with QString::fromUtf8; it is placed under
// the settlement-day edit as a word-wrapped hint.
const char* const kSettlementHint =
    "（为-1表示什么时候入住就什么时候结算收费，为零则表示月底结算费用， "
    "输入结算时间范围是0－28号）";

// Name boxes in a grid of label and edit pairs, `perRow` pairs to a row. Every
// label takes `labelWidth`, so the boxes of all groups line up.
void addNameRows(QGridLayout* grid, QLineEdit* const* edits, int count, int perRow,
                 QString (*label)(int), int labelWidth) {
    // Pairs fill the grid row by row. Example with perRow 2: i = 3 gives row 3 / 2 = 1 and col (3
    // % 2) * 2 = 2, so its label goes in grid column 2 and its edit in column 3. Only the edit
    // columns get a stretch factor, so labels stay at their minimum width. Setting the same
    // stretch again on later rows changes nothing.
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int col = (i % perRow) * 2;
        auto* caption = new QLabel(label(i) + QStringLiteral("："));
        caption->setMinimumWidth(labelWidth);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, row, col);
        grid->addWidget(edits[i], row, col + 1);
        grid->setColumnStretch(col + 1, 1);
    }
}

} // namespace

// The pages are built first and fill() runs after them, because fill dereferences every widget
// pointer the builders set.
TfrmSystem2::TfrmSystem2(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("frmSystem2"));
    setWindowTitle(QStringLiteral("基本设置(这里的设置很重要)"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(buildBasicPage(), QStringLiteral("基础信息"));
    pages_->addTab(buildNamesPage(), QStringLiteral("费用参数"));
    pages_->addTab(buildSwitchesPage(), QStringLiteral("其他参数"));
    pages_->addTab(buildAlarmPage(), QStringLiteral("报警参数设置"));
    layout->addWidget(pages_);

    auto* bottom = new QHBoxLayout;
    // iszc_ sits in the bottom row beside the OK button rather than on a tab, so it is created
    // here and not in a page builder.
    iszc_ = check(QStringLiteral("登录时不再显示此窗体"), QStringLiteral("chkIszc"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // With autoDefault off, the button does not become the dialog's default button when it gets
    // focus, so Return pressed in a field does not press it.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmSystem2::save);
    bottom->addWidget(iszc_);
    bottom->addStretch();
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    // The values are loaded only here; the form shows the stored settings as they were when the
    // dialog opened.
    fill(loadBasicSettings(dm_));
    pages_->setCurrentIndex(0);
    EnterNavigator::install(this);
}

// The box starts parented to the dialog. Adding it to a page's layout later moves it onto that
// page.
QCheckBox* TfrmSystem2::check(const QString& caption, const QString& objectName) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(objectName);
    return box;
}

// The GbkLengthValidator is given maxBytes and the edit as its parent. The byte limits passed in
// are kMeterNameBytes, kFeeNameBytes and kDepositNameBytes.
QLineEdit* TfrmSystem2::nameEdit(const QString& objectName, int maxBytes) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setValidator(new GbkLengthValidator(maxBytes, edit));
    return edit;
}

QWidget* TfrmSystem2::buildBasicPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    comp_ = new QLineEdit(page);
    comp_->setObjectName(QStringLiteral("edtComp"));
    lxdh_ = new QLineEdit(page);
    lxdh_->setObjectName(QStringLiteral("edtLxdh"));
    mrjz_ = new NumberEdit(prompt_, page);
    mrjz_->setObjectName(QStringLiteral("edtMrjz"));
    mrjz_->setMaximumWidth(80);
    auto* hint = new QLabel(QString::fromUtf8(kSettlementHint), page);
    hint->setWordWrap(true);
    ismoney_ = check(QStringLiteral("金额取整"), QStringLiteral("chkIsmoney"));
    form->addRow(QStringLiteral("企业名称："), comp_);
    form->addRow(QStringLiteral("联系电话："), lxdh_);
    form->addRow(QStringLiteral("默认每月结算时间："), mrjz_);
    form->addRow(QString(), hint);
    form->addRow(QString(), ismoney_);
    return page;
}

QWidget* TfrmSystem2::buildNamesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Every label in all three groups gets one minimum width, measured from the first deposit
    // label plus its colon, so the edit columns of the groups line up. A longer label still widens
    // its own column.
    const int labelWidth =
        fontMetrics().horizontalAdvance(depositNameLabel(0) + QStringLiteral("："));
    // Captures page, layout and labelWidth by reference. It is called only while this function
    // runs.
    auto group = [&](const QString& title, QLineEdit* const* edits, int count, int perRow,
                     QString (*label)(int)) {
        auto* box = new QGroupBox(title, page);
        addNameRows(new QGridLayout(box), edits, count, perRow, label, labelWidth);
        layout->addWidget(box);
    };
    // The edits must exist before group() lays them out, because addNameRows reads edits[i] for
    // every i below count.
    for (int i = 0; i < 4; ++i)
        meters_[i] = nameEdit(QStringLiteral("edtMeter%1").arg(i + 1), kMeterNameBytes);
    for (int i = 0; i < 8; ++i)
        fees_[i] = nameEdit(QStringLiteral("edtFee%1").arg(i + 1), kFeeNameBytes);
    for (int i = 0; i < 4; ++i)
        deposits_[i] = nameEdit(QStringLiteral("edtDeposit%1").arg(i + 1), kDepositNameBytes);
    // The counts passed here (4, 8, 4) must match the member array sizes, or addNameRows reads
    // past an array.
    group(QStringLiteral("房屋信息水电表名称（最多输入2个中文字）"), meters_, 4, 2, meterNameLabel);
    group(QStringLiteral("房屋信息四项费用名称（最多输入4个中文字）"), fees_, 8, 2, feeNameLabel);
    group(QStringLiteral("押金名称（最多输入4个中文字）"), deposits_, 4, 2, depositNameLabel);
    layout->addStretch();
    return page;
}

QWidget* TfrmSystem2::buildSwitchesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    qxcb_ = check(
        QStringLiteral("水电费每月都必需收取（不打勾则水电跟租金一样，按月、季度或年收取）。"),
        QStringLiteral("chkQxcb"));
    isSb_ = check(QStringLiteral("启用房屋设备功能。"), QStringLiteral("chkIsSb"));
    isDz_ = check(QStringLiteral("启用租金递增功能。"), QStringLiteral("chkIsDz"));
    fyxSf_ = check(QStringLiteral("管理卫生等费用跟水电一块走。"), QStringLiteral("chkFyxSf"));
    isSdbl_ = check(QStringLiteral("启用水电倍率功能。"), QStringLiteral("chkIsSdbl"));
    // check() parented these boxes to the dialog. They are moved onto the page here before being
    // laid out.
    for (QCheckBox* box : {qxcb_, isSb_, isDz_, fyxSf_, isSdbl_}) {
        box->setParent(page);
        layout->addWidget(box);
    }
    layout->addStretch();
    return page;
}

QWidget* TfrmSystem2::buildAlarmPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    rs_ = new NumberEdit(prompt_, page);
    rs_->setObjectName(QStringLiteral("edtRs"));
    rs_->setMaximumWidth(80);
    mq_ = new NumberEdit(prompt_, page);
    mq_->setObjectName(QStringLiteral("edtMq"));
    mq_->setMaximumWidth(80);
    form->addRow(QStringLiteral("默认抄表提前多少天："), rs_);
    form->addRow(QStringLiteral("合同到期提醒提前多少天："), mq_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    applyLead_ = new QPushButton(QStringLiteral("所有房间统一提前天数"), page);
    applyLead_->setObjectName(QStringLiteral("btnApplyLead"));
    recompute_ = new QPushButton(QStringLiteral("历史收费滞纳金全部重新核算"), page);
    recompute_->setObjectName(QStringLiteral("btnRecompute"));
    // Neither button is auto-default, so Return in the day fields above does not start either bulk
    // operation.
    for (QPushButton* b : {applyLead_, recompute_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    progress_ = new QProgressBar(page);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    layout->addWidget(progress_);
    layout->addStretch();
    connect(applyLead_, &QPushButton::clicked, this, &TfrmSystem2::applyLead);
    connect(recompute_, &QPushButton::clicked, this, &TfrmSystem2::recomputeLateFees);
    return page;
}

// Field for field the reverse of collect(). The loop bounds 4 and 8 must match both the member
// arrays and the form's name arrays.
void TfrmSystem2::fill(const BasicSettingsForm& f) {
    comp_->setText(f.comp);
    lxdh_->setText(f.lxdh);
    mrjz_->setText(f.mrjz);
    ismoney_->setChecked(f.ismoney);
    for (int i = 0; i < 4; ++i) {
        meters_[i]->setText(f.meterNames[i]);
        deposits_[i]->setText(f.depositNames[i]);
    }
    for (int i = 0; i < 8; ++i)
        fees_[i]->setText(f.feeNames[i]);
    qxcb_->setChecked(f.qxcb);
    isSb_->setChecked(f.isSb);
    isDz_->setChecked(f.isDz);
    fyxSf_->setChecked(f.fyxSf);
    isSdbl_->setChecked(f.isSdbl);
    rs_->setText(f.rs);
    mq_->setText(f.mq);
    iszc_->setChecked(f.iszc);
}

BasicSettingsForm TfrmSystem2::collect() const {
    BasicSettingsForm f;
    f.comp = comp_->text();
    f.lxdh = lxdh_->text();
    f.mrjz = mrjz_->text();
    f.ismoney = ismoney_->isChecked();
    for (int i = 0; i < 4; ++i) {
        f.meterNames[i] = meters_[i]->text();
        f.depositNames[i] = deposits_[i]->text();
    }
    for (int i = 0; i < 8; ++i)
        f.feeNames[i] = fees_[i]->text();
    f.qxcb = qxcb_->isChecked();
    f.isSb = isSb_->isChecked();
    f.isDz = isDz_->isChecked();
    f.fyxSf = fyxSf_->isChecked();
    f.isSdbl = isSdbl_->isChecked();
    f.rs = rs_->text();
    f.mq = mq_->text();
    f.iszc = iszc_->isChecked();
    return f;
}

// Each ini write failure is warned about separately, even when the overall outcome succeeded. A
// failed outcome ends here with the dialog still open, so the operator can correct the fields and
// save again.
void TfrmSystem2::save() {
    const SettingsSaveResult r = saveBasicSettings(dm_, collect());
    for (const QString& failure : r.iniFailures)
        prompt_.warning(failure);
    if (!r.outcome) {
        prompt_.show(r.outcome);
        return;
    }
    // accept() runs before the signal, so the dialog is already closed when a receiver starts the
    // login or ends the program.
    if (loginAfterSave_) {
        prompt_.info(kSavedLoginAgain);
        accept();
        emit loginRequested();
        return;
    }
    // This path shows the save outcome itself. The login path above shows kSavedLoginAgain
    // instead.
    prompt_.show(r.outcome);
    accept();
    emit quitRequested();
}

// Uses the days text currently in rs_, which may not be saved yet. Nothing is changed unless the
// operator confirms leadQuestion.
void TfrmSystem2::applyLead() {
    if (!prompt_.ask(leadQuestion(rs_->text())))
        return;
    prompt_.show(applyLeadToAllRooms(dm_, rs_->text()));
}

// Both alarm buttons are disabled for the whole run and enabled again before the outcome is shown,
// whether it succeeded or not.
void TfrmSystem2::recomputeLateFees() {
    applyLead_->setEnabled(false);
    recompute_->setEnabled(false);
    const Outcome o = ::recomputeLateFees(dm_, [this](int done, int total) {
        // The range is at least 0..1, so a run over no rows still shows a full bar: with total 0
        // the range is 0..1 and the value is 1. With total 200 and done 50, the bar shows a
        // quarter.
        progress_->setRange(0, std::max(total, 1));
        progress_->setValue(total == 0 ? 1 : done);
        // Keep the window painting; clicks wait until the run is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    applyLead_->setEnabled(true);
    recompute_->setEnabled(true);
    prompt_.show(o);
}
