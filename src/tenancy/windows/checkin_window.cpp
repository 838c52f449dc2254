/*
 * Check-in registration dialog for one room. tenancy::Checkin opens a new tenancy as a
 * column-to-value map in tenancy_. The boxes show that map, and leaving a box runs a rule: pull
 * copies the boxes into tenancy_, checkin_ recomputes the dependent columns, and push shows the
 * result. showing_ is set during push so the rules ignore that time. Confirm pulls once more, asks
 * checkin_ to confirm, and accepts the dialog on success.
 */
#include "checkin_window.h"

#include "client_selection_window.h"
#include "date_edit.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "enter_navigator.h"
#include "entry_add_button.h"
#include "function_codes.h"
#include "guards.h"
#include "modal.h"
#include "number_edit.h"
#include "payment_cycle.h"
#include "prompt.h"
#include "read_only_box.h"
#include "row.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Columns of the eight fee items, indexed in step with FieldNames::feeName.
const char* const kFeeColumns[] = {"rzds",   "rzqt",   "field1", "field2",
                                   "field3", "field4", "field5", "field6"};
const char* const kMeterColumns[] = {"rs", "ls", "df", "mq"};

// Amount boxes hand back Money; the tenancy keeps yuan.
QVariantMap asYuan(QVariantMap values) {
    // Only Money values are replaced by their yuan() value; every other value passes through
    // unchanged.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().metaType() == QMetaType::fromType<Money>())
            it.value() = it.value().value<Money>().yuan();
    return values;
}

// Formats two integer columns as "months/days". For example, 3 and 15 give "3/15", and a missing
// column counts as 0.
QString monthsAndDays(const QVariantMap& t, const char* months, const char* days) {
    return QStringLiteral("%1/%2")
        .arg(t.value(QLatin1String(months)).toInt())
        .arg(t.value(QLatin1String(days)).toInt());
}

} // namespace

// If checkin_.open throws, the failure is shown and tenancy_ stays empty; open then sees the empty
// tenancy and returns false without running the dialog. push and the focus on the start date come
// after every box has been registered in fields_.
TfrmRz::TfrmRz(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt),
      checkin_(*dm.db(), dm.settings(), dm.session(), dm.clock()) {
    setObjectName(QStringLiteral("TfrmRz"));
    setWindowTitle(QStringLiteral("客户入住登记"));
    try {
        tenancy_ = checkin_.open(room.id);
    } catch (const DbError& e) {
        prompt_.show(dbWriteFailure(e));
    }
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(buildTenancyBox(), 0, Qt::AlignTop);
    groups->addWidget(buildPaymentBox(), 0, Qt::AlignTop);
    layout->addLayout(groups);
    layout->addWidget(buildEscalationPreview());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnConfirm"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmRz::confirm);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
    push();
    if (QWidget* start = fields_.editor(QStringLiteral("startdate")))
        start->setFocus();
}

// Returns true only when the dialog was accepted, which confirm does after a successful
// checkin_.confirm. Returns false when there is no database or the tenancy could not be opened.
bool TfrmRz::open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent) {
    if (!dm.db())
        return false;
    TfrmRz window(dm, prompt, room, parent);
    if (window.tenancy().isEmpty())
        return false;
    execCentred(window, parent);
    return window.result() == QDialog::Accepted;
}

QGroupBox* TfrmRz::buildTenancyBox() {
    auto* box = new QGroupBox(this);
    auto* form = new QFormLayout(box);
    auto* room = new QLineEdit(this);
    room->setObjectName(QStringLiteral("roomCode"));
    makeReadOnlyBox(room);
    fields_.addDisplay(QStringLiteral("fw_code"), room);
    form->addRow(QStringLiteral("房号："), room);

    auto* client = new QLineEdit(this);
    client->setObjectName(QStringLiteral("clientName"));
    makeReadOnlyBox(client);
    fields_.addDisplay(QStringLiteral("zkhname"), client);
    auto* choose = new QPushButton(QStringLiteral("选"), this);
    choose->setObjectName(QStringLiteral("btnChooseClient"));
    choose->setAutoDefault(false);
    // The button is as wide as two characters plus 16 pixels of padding.
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("选选")) + 16);
    connect(choose, &QPushButton::clicked, this, &TfrmRz::chooseClient);
    auto* clientRow = new QHBoxLayout;
    clientRow->addWidget(client, 1);
    clientRow->addWidget(choose);
    form->addRow(QStringLiteral("客户名称："), clientRow);

    // Only the contract start and end dates recompute the tenancy when left; the rent cutoff date
    // zjyxq_zx is only read on pull.
    const auto addDate = [&](const char* column, const QString& caption, bool recompute) {
        auto* edit = new DateEdit(dm_.clock(), this);
        edit->setObjectName(QLatin1String(column));
        fields_.add(QLatin1String(column), edit);
        form->addRow(caption, edit);
        if (recompute)
            whenLeft(edit, &TfrmRz::datesLeft);
    };
    addDate("startdate", QStringLiteral("合同开始日期："), true);
    addDate("enddate", QStringLiteral("合同结束日期："), true);

    auto* cycle = new QComboBox(this);
    cycle->setObjectName(QStringLiteral("jzlx"));
    cycle->addItems(billing::cycleTexts());
    cycle->setMaxVisibleItems(21);
    fields_.add(QStringLiteral("jzlx"), cycle);
    form->addRow(QStringLiteral("收费类型："), cycle);
    // activated fires only on a user choice, so loading the combo in push does not start
    // cycleLeft.
    connect(cycle, &QComboBox::activated, this, [this] { cycleLeft(); });

    // The settlement day is free text; pull turns it into a day number with paydayFromText.
    payday_ = new QLineEdit(this);
    payday_->setObjectName(QStringLiteral("jfdate"));
    fields_.add(QStringLiteral("jfdate"), payday_);
    form->addRow(QStringLiteral("每月结算时间："), payday_);
    whenLeft(payday_, &TfrmRz::datesLeft);
    addDate("zjyxq_zx", QStringLiteral("入住收租截止日期："), false);

    auto* meters = new QGroupBox(QStringLiteral("入住时房间的水电初始刻度"), this);
    auto* meterForm = new QFormLayout(meters);
    const FieldNames& names = dm_.settings().fields;
    for (int i = 0; i < 4; ++i) {
        auto* edit = new NumberEdit(prompt_, this);
        edit->setObjectName(QLatin1String(kMeterColumns[i]));
        fields_.add(QLatin1String(kMeterColumns[i]), edit);
        meterForm->addRow(names.meterName(i) + QStringLiteral("刻度："), edit);
    }
    form->addRow(meters);
    return box;
}

QWidget* TfrmRz::buildFeePanel() {
    feePanel_ = new QWidget(this);
    feePanel_->setObjectName(QStringLiteral("feePanel"));
    auto* grid = new QGridLayout(feePanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    const FieldNames& names = dm_.settings().fields;
    // Eight fees on four rows, two label-and-box pairs per row. For example, i = 5 gives row 2,
    // label in column 2 and box in column 3.
    for (int i = 0; i < 8; ++i) {
        auto* edit = addMoney(QLatin1String(kFeeColumns[i]), QLatin1String(kFeeColumns[i]));
        whenLeft(edit, &TfrmRz::amountsLeft);
        grid->addWidget(new QLabel(names.feeName(i) + QStringLiteral("："), this), i / 2,
                        (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    // Fee items travel with the utilities: nothing of them is charged now.
    feePanel_->setVisible(!dm_.settings().login.fyxSf);
    return feePanel_;
}

QGroupBox* TfrmRz::buildPaymentBox() {
    auto* box = new QGroupBox(QStringLiteral("入住缴费"), this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(buildFeePanel());
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const FieldNames& names = dm_.settings().fields;
    for (int i = 0; i < 4; ++i) {
        auto* edit = addMoney(QStringLiteral("yj%1").arg(i + 1), QStringLiteral("yj%1").arg(i + 1));
        whenLeft(edit, &TfrmRz::amountsLeft);
        form->addRow(depositName(names, i) + QStringLiteral("："), edit);
    }
    auto* rent = addMoney(QStringLiteral("yjfy"), QStringLiteral("yjfy"));
    whenLeft(rent, &TfrmRz::amountsLeft);
    form->addRow(QStringLiteral("入住收取租金："), rent);

    auto* due = new MoneyEdit(prompt_, this);
    due->setObjectName(QStringLiteral("ysje"));
    makeReadOnlyBox(due);
    fields_.addDisplay(QStringLiteral("ysje"), due);
    form->addRow(QStringLiteral("入住应收金额："), due);
    auto* received = addMoney(QStringLiteral("hj"), QStringLiteral("hj"));
    whenLeft(received, &TfrmRz::receivedLeft);
    form->addRow(QStringLiteral("入住实收金额："), received);
    auto* balance = new MoneyEdit(prompt_, this);
    balance->setObjectName(QStringLiteral("yskye"));
    makeReadOnlyBox(balance);
    fields_.addDisplay(QStringLiteral("yskye"), balance);
    form->addRow(QStringLiteral("本次结余："), balance);

    auto* method = new QComboBox(this);
    method->setObjectName(QStringLiteral("sflx_type"));
    fillPaymentMethods(method);
    fields_.add(QStringLiteral("sflx_type"), method);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(method, 1);
    // After a new method is added, the combo is refilled and the new id selected. findData returns
    // -1 if the id is missing, which leaves no item selected.
    QPushButton* addMethod =
        makeEntryAddButton(dm_, prompt_, this, functions::ChargeTypes, [this, method](qint64 id) {
            method->clear();
            fillPaymentMethods(method);
            method->setCurrentIndex(method->findData(id));
        });
    addMethod->setObjectName(QStringLiteral("btnAddMethod"));
    methodRow->addWidget(addMethod);
    form->addRow(QStringLiteral("收费方式："), methodRow);
    auto* collected = new DateEdit(dm_.clock(), this);
    collected->setObjectName(QStringLiteral("kdrq"));
    fields_.add(QStringLiteral("kdrq"), collected);
    form->addRow(QStringLiteral("财务收费日期："), collected);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
    fields_.add(QStringLiteral("memo"), memo);
    form->addRow(QStringLiteral("详细说明："), memo);
    return box;
}

QWidget* TfrmRz::buildEscalationPreview() {
    escalation_ = new QWidget(this);
    escalation_->setObjectName(QStringLiteral("escalationPreview"));
    auto* row = new QHBoxLayout(escalation_);
    row->setContentsMargins(0, 0, 0, 0);
    const auto addPair = [&](const QString& caption, QLabel*& value) {
        row->addWidget(new QLabel(caption, this));
        value = new QLabel(this);
        value->setMinimumWidth(
            value->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")));
        row->addWidget(value);
    };
    addPair(QStringLiteral("递增前月/天："), before_);
    addPair(QStringLiteral("递增后月/天："), after_);
    addPair(QStringLiteral("递增时间点："), stepDate_);
    addPair(QStringLiteral("租金段："), rents_);
    rents_->setObjectName(QStringLiteral("escalationRents"));
    row->addStretch(1);
    escalation_->setVisible(dm_.settings().login.isDz);
    return escalation_;
}

// Registers the box under column and returns it as a QLineEdit so whenLeft can connect its
// editingFinished.
QLineEdit* TfrmRz::addMoney(const QString& column, const QString& objectName) {
    auto* edit = new MoneyEdit(prompt_, this);
    edit->setObjectName(objectName);
    fields_.add(column, edit);
    return edit;
}

// Each item shows the code and carries the id as its data. A database failure is reported, and the
// items added so far stay in the box.
void TfrmRz::fillPaymentMethods(QComboBox* box) {
    try {
        for (const Row& r : dm_.db()->select(
                 QStringLiteral("select id,code from baseinfo where flag=305 order by id")))
            box->addItem(r.text(1), r.integer(0));
    } catch (const DbError& e) {
        prompt_.show(dbWriteFailure(e));
    }
}

// Only QLineEdit and QDateEdit boxes get the rule; any other widget is left unconnected.
void TfrmRz::whenLeft(QWidget* box, void (TfrmRz::*rule)()) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        connect(line, &QLineEdit::editingFinished, this, rule);
    else if (auto* date = qobject_cast<QDateEdit*>(box))
        connect(date, &QDateEdit::editingFinished, this, rule);
}

// Reads the boxes into the tenancy; false while a box holds no number (the
// box has said so itself) or the settlement day is no day.
bool TfrmRz::pull() {
    // Every NumberEdit child is checked, not just the registered ones.
    for (auto* number : findChildren<NumberEdit*>())
        if (!number->holdsNumber())
            return false;
    QVariantMap values = asYuan(fields_.values());
    // The settlement day replaces its text with the parsed day number before the merge.
    const std::optional<int> payday = tenancy::paydayFromText(values.value("jfdate").toString());
    if (!payday)
        return false;
    values.insert(QStringLiteral("jfdate"), *payday);
    // Merging keeps the columns of tenancy_ that have no box, such as the client id and the
    // escalation columns.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        tenancy_.insert(it.key(), it.value());
    return true;
}

// The escalation labels are filled only when dz_sjd holds a valid date; otherwise all four are
// cleared. The rents show as "old → new".
void TfrmRz::push() {
    showing_ = true;
    fields_.load(tenancy_);
    const bool split = Row::parseDate(tenancy_.value(QStringLiteral("dz_sjd"))).isValid();
    before_->setText(split ? monthsAndDays(tenancy_, "dz_month1", "dz_day1") : QString());
    after_->setText(split ? monthsAndDays(tenancy_, "dz_month2", "dz_day2") : QString());
    stepDate_->setText(split ? Row::parseDate(tenancy_.value(QStringLiteral("dz_sjd")))
                                   .toString(QStringLiteral("yyyy-MM-dd"))
                             : QString());
    rents_->setText(
        split
            ? Money::fromYuan(tenancy_.value(QStringLiteral("dz_oldzj")).toDouble()).toString() +
                  QStringLiteral(" → ") +
                  Money::fromYuan(tenancy_.value(QStringLiteral("dz_newzj")).toDouble()).toString()
            : QString());
    showing_ = false;
}

// A failed pull is reported here only when the settlement day is the cause, and focus goes back to
// that box.
void TfrmRz::datesLeft() {
    if (showing_)
        return;
    if (!pull()) {
        if (!tenancy::paydayFromText(payday_->text())) {
            prompt_.warning(guards::kNotANumber);
            payday_->setFocus();
        }
        return;
    }
    checkin_.recompute(tenancy_);
    push();
}

void TfrmRz::cycleLeft() {
    if (showing_ || !pull())
        return;
    checkin_.cycleChanged(tenancy_);
    push();
}

void TfrmRz::amountsLeft() {
    if (showing_ || !pull())
        return;
    checkin_.amountsChanged(tenancy_);
    push();
}

void TfrmRz::receivedLeft() {
    if (showing_ || !pull())
        return;
    // The static call needs no state from checkin_; it works on the tenancy alone.
    tenancy::Checkin::receivedChanged(tenancy_);
    push();
}

// The boxes are pulled first so that push, which shows the chosen client, does not bring back the
// older values of the other boxes.
void TfrmRz::chooseClient() {
    const std::optional<ClientContext> client = TfrmSel_client::choose(dm_, prompt_, this);
    if (!client)
        return;
    pull();
    tenancy_.insert(QStringLiteral("kh_id"), client->id);
    tenancy_.insert(QStringLiteral("zkhname"), client->name);
    tenancy_.insert(QStringLiteral("lxdh"), client->phone);
    tenancy_.insert(QStringLiteral("sfzh"), client->idNumber);
    push();
}

void TfrmRz::confirm() {
    // Leaving the box being typed in applies its rule first.
    if (QWidget* memo = fields_.editor(QStringLiteral("memo")))
        memo->setFocus();
    if (!pull()) {
        prompt_.warning(guards::kNotANumber);
        return;
    }
    // A refused confirmation leaves the dialog open with the tenancy as entered.
    const Outcome o = checkin_.confirm(tenancy_);
    if (!o) {
        prompt_.show(o);
        return;
    }
    accept();
}
