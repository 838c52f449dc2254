/*
 * Builds the supplementary fee entry box as a two-column grid of labelled editors, registers them
 * with the caller's FieldSet, and keeps the totals in step while the operator types. Money editors
 * made as items feed due(), which adds them to the balance carried in. Leaving an item or the
 * received box recomputes the received amount and the balance, but only for a new document. save()
 * passes the field values to supplementary_fees::save. It repeats while a refusal carries a
 * fresher carried balance that the operator accepts.
 */
#include "fee_document_box.h"

#include "date_edit.h"
#include "deposit_names.h"
#include "field_set.h"
#include "number_edit.h"
#include "prompt.h"
#include "read_only_box.h"
#include "supplementary_fees.h"
#include "tdm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Deposit columns in the order depositName takes its indexes 0 to 3.
const char* const kDeposits[] = {"yj", "yj1", "yj2", "yj3"};
// Fee columns, matched by position to names.feeName(0) through feeName(7).
const char* const kFees[] = {"dsf",    "swf",    "field1", "field2",
                             "field3", "field4", "field5", "field6"};
// Meter names are kept hot water, cold water, electricity, gas.
const struct {
    const char* column;
    // The index given to names.meterName. The array order is the screen order, so the meter with
    // name index 1 is laid out first, then 0, 2 and 3.
    int name;
} kMeters[] = {{"lsfy", 1}, {"rsfy", 0}, {"ydfy", 2}, {"mqfy", 3}};

} // namespace

FeeDocumentBox::FeeDocumentBox(TDM& dm, FieldSet& fields, Prompt& prompt, QWidget* parent)
    : QGroupBox(QStringLiteral("补交费用输入框"), parent), dm_(dm), fields_(fields),
      prompt_(prompt), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("inputBox"));
    const FieldNames& names = dm.settings().fields;
    auto* roomRow = new QWidget(this);
    auto* roomLayout = new QHBoxLayout(roomRow);
    roomLayout->setContentsMargins(0, 0, 0, 0);
    auto* room = new QLineEdit(roomRow);
    makeReadOnlyBox(room);
    room->setObjectName(QStringLiteral("field_code"));
    fields_.addDisplay(QStringLiteral("code"), room);
    pick_ = new QPushButton(QStringLiteral("选"), roomRow);
    pick_->setObjectName(QStringLiteral("btnPick"));
    pick_->setAutoDefault(false);
    pick_->setFixedWidth(36);
    roomLayout->addWidget(room);
    roomLayout->addWidget(pick_);
    // An empty column keeps the room row out of add()'s registration; the room text was already
    // registered as the display field "code" above.
    add({}, QStringLiteral("房号："), roomRow);
    // Customer name and contract number are registered as display fields in read-only boxes,
    // filled from loaded documents and never typed.
    for (const char* column : {"khname", "hth"}) {
        auto* shown = new QLineEdit(this);
        makeReadOnlyBox(shown);
        shown->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        fields_.addDisplay(QLatin1String(column), shown);
        add({},
            QLatin1String(column) == QLatin1String("hth") ? QStringLiteral("合同号：")
                                                          : QStringLiteral("客户名称："),
            shown);
    }
    add(QStringLiteral("expand9"), QStringLiteral("收费日期："), new DateEdit(dm.clock(), this));
    for (int i = 0; i < 4; ++i)
        money(QLatin1String(kDeposits[i]), depositName(names, i) + QStringLiteral("："), true);
    money(QStringLiteral("fwzj"), QStringLiteral("房租："), true);
    for (const auto& m : kMeters)
        money(QLatin1String(m.column), names.meterName(m.name) + QStringLiteral("费用："), true);
    for (int i = 0; i < 8; ++i)
        money(QLatin1String(kFees[i]), names.feeName(i) + QStringLiteral("："), true);
    money(QStringLiteral("znj"), QStringLiteral("滞纳金："), true);
    // The balance carried in is not an item, so due() adds it on its own and leaving it recomputes
    // nothing.
    previous_ = money(QStringLiteral("up_yskye"), QStringLiteral("上次结余："), false);
    makeReadOnlyBox(previous_);
    // Received is not an item either: leaving it runs receivedLeft instead of itemLeft.
    received_ = money(QStringLiteral("hj"), QStringLiteral("实收金额："), false);
    connect(received_, &QLineEdit::editingFinished, this, &FeeDocumentBox::receivedLeft);
    balance_ = money(QStringLiteral("yskye"), QStringLiteral("本次结余："), false);
    makeReadOnlyBox(balance_);
    auto* method = new QComboBox(this);
    // A blank entry with a null id comes first, so a document can have no payment method.
    method->addItem(QString(), QVariant());
    for (const Row& m :
         dm.db()->select(QStringLiteral("select id,code from baseinfo where flag=305 order by id")))
        method->addItem(m.text(QStringLiteral("code")), m.integer(QStringLiteral("id")));
    add(QStringLiteral("sflx_type"), QStringLiteral("收费方式："), method);
    auto* memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("field_expand20"));
    fields_.add(QStringLiteral("expand20"), memo);
    // cell_ counts cells placed two per row. With the 26 cells above, (26 + 1) / 2 = 13, the first
    // free row; an odd count such as 25 also gives 13 and skips the half-filled row.
    const int row = (cell_ + 1) / 2;
    grid_->addWidget(new QLabel(QStringLiteral("详细说明："), this), row, 0, Qt::AlignRight);
    grid_->addWidget(memo, row, 1, 1, 3);
    // The stretch below the memo keeps the rows packed at the top of the box.
    grid_->setRowStretch(row + 1, 1);
}

void FeeDocumentBox::add(const QString& column, const QString& label, QWidget* editor) {
    if (!column.isEmpty()) {
        editor->setObjectName(QStringLiteral("field_") + column);
        fields_.add(column, editor);
    }
    auto* caption = new QLabel(label, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Even cells go to columns 0–1 and odd cells to 2–3, so cell 5 lands in row 2 with its caption
    // in column 2 and its editor in column 3.
    grid_->addWidget(caption, cell_ / 2, (cell_ % 2) * 2);
    grid_->addWidget(editor, cell_ / 2, (cell_ % 2) * 2 + 1);
    ++cell_;
}

MoneyEdit* FeeDocumentBox::money(const QString& column, const QString& label, bool item) {
    auto* box = new MoneyEdit(prompt_, this);
    add(column, label, box);
    if (item) {
        items_.append(box);
        connect(box, &QLineEdit::editingFinished, this, &FeeDocumentBox::itemLeft);
    }
    return box;
}

// Returns the first deposit editor, the first item the constructor appends.
QWidget* FeeDocumentBox::firstItem() const {
    return items_.first();
}

// For example, a carried balance of 50 with items of 300 and 20 gives 370.
Money FeeDocumentBox::due() const {
    Money total = previous_->money();
    for (const MoneyEdit* item : items_)
        total += item->money();
    return total;
}

// Nothing is proposed until every item holds a number. Then, for a new document only, received is
// overwritten with the full amount due and the balance is set to zero.
void FeeDocumentBox::itemLeft() {
    for (const MoneyEdit* item : items_)
        if (!item->holdsNumber())
            return;
    if (!isNew_)
        return;
    received_->setMoney(due());
    balance_->setMoney(Money());
}

// For example, 370 due and 300 received shows 70. Edited documents keep their stored balance.
void FeeDocumentBox::receivedLeft() {
    if (isNew_ && received_->holdsNumber())
        balance_->setMoney(due() - received_->money());
}

// Runs from save() for edited documents too, unlike the two slots above.
void FeeDocumentBox::showBalanceCarried(Money balance) {
    previous_->setMoney(balance);
    // The money in hand stays as typed; what it leaves owing follows the balance.
    if (received_->holdsNumber()) {
        received_->setMoney(received_->money());
        // For example, a new carried balance of 80, items of 320 and 400 received leaves 0.
        balance_->setMoney(due() - received_->money());
    }
}

std::optional<qint64> FeeDocumentBox::save(qint64 id) {
    // Each pass reads fields_.values() again, so a retry carries the up_yskye that
    // showBalanceCarried just put into previous_.
    for (;;) {
        const supplementary_fees::Saved saved =
            supplementary_fees::save(*dm_.db(), dm_.session(), dm_.clock(), id, fields_.values());
        if (saved.outcome)
            return saved.id;
        // A refusal without a fresh balance ends the attempt after showing its message.
        if (!saved.balanceNow) {
            prompt_.warning(saved.outcome.message);
            return std::nullopt;
        }
        showBalanceCarried(*saved.balanceNow);
        if (!prompt_.confirm(saved.outcome.message + QStringLiteral("\n按新的上次结余保存吗？")))
            return std::nullopt;
    }
}
