/*
 * Builds the fee group box that the collection and correction windows share. Each caption and
 * editor pair is laid out two pairs to a row of a QGridLayout. Every add method names its editor
 * field_ plus the column, registers it in the window's FieldSet, and calls place, which uses the
 * running cell_ counter. Amount boxes are also kept in amounts_ and emit amountLeft when left
 * holding a number. billFeeColumns builds grid columns in the same order the box uses.
 */
#include "bill_fee_box.h"

#include "date_edit.h"
#include "field_set.h"
#include "number_edit.h"
#include "read_only_box.h"
#include "settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Meter names are kept hot water, cold water, electricity, gas; the box shows
// cold water first, as the bills charge them.
struct MeterBox {
    // The index passed to FieldNames::meterName.
    int name;
    const char* charge;
    const char* usage;
};
// Each entry is a charge column followed by a usage column. The box and billFeeColumns both follow
// this order.
const MeterBox kMeterBoxes[] = {
    {1, "lsfy", "lsyl"}, {0, "rsfy", "rsyl"}, {2, "ydfy", "ydl"}, {3, "mqfy", "mqyl"}};

const char* const kFeeColumns[] = {"dsf",    "swf",    "field1", "field2",
                                   "field3", "field4", "field5", "field6"};

} // namespace

BillFeeBox::BillFeeBox(const QString& title, FieldSet& fields, Prompt& prompt, const Clock& clock,
                       const FieldNames& names, QWidget* parent)
    : QGroupBox(title, parent), fields_(fields), prompt_(prompt), clock_(clock),
      grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("inputBox"));
    addAmount(QStringLiteral("fwzj"), QStringLiteral("房租："));
    // The index i selects both the fee's label from names and its column in kFeeColumns, so the
    // two must stay in the same order.
    for (int i = 0; i < 8; ++i)
        addAmount(QLatin1String(kFeeColumns[i]), names.feeName(i) + QStringLiteral("："));
    for (const MeterBox& m : kMeterBoxes)
        addAmount(QLatin1String(m.charge), names.meterName(m.name) + QStringLiteral("费用："));
    addAmount(QStringLiteral("ft_sf"), QStringLiteral("分摊水费："));
    // Shared electricity is a read-only money box, while shared water is an editable amount.
    addDisplay(QStringLiteral("ft_df"), QStringLiteral("分摊电费："), true);
    addDisplay(QStringLiteral("znj"), QStringLiteral("滞纳金："), true);
    for (const MeterBox& m : kMeterBoxes)
        addDisplay(QLatin1String(m.usage), names.meterName(m.name) + QStringLiteral("用量："),
                   false);
}

// Two pairs fit in a row. Cell 0 takes row 0, columns 0 and 1; cell 1 takes row 0, columns 2 and
// 3; cell 2 starts row 1.
void BillFeeBox::place(const QString& label, QWidget* editor) {
    auto* caption = new QLabel(label, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(caption, cell_ / 2, (cell_ % 2) * 2);
    grid_->addWidget(editor, cell_ / 2, (cell_ % 2) * 2 + 1);
    ++cell_;
}

MoneyEdit* BillFeeBox::addAmount(const QString& column, const QString& label) {
    auto* box = new MoneyEdit(prompt_, this);
    box->setObjectName(QStringLiteral("field_") + column);
    fields_.add(column, box);
    amounts_.insert(column, box);
    // A box left empty or holding text does not emit.
    connect(box, &QLineEdit::editingFinished, this, [this, box] {
        if (box->holdsNumber())
            emit amountLeft();
    });
    place(label, box);
    return box;
}

QLineEdit* BillFeeBox::addDisplay(const QString& column, const QString& label, bool money) {
    QLineEdit* shown = money ? new MoneyEdit(prompt_, this) : new QLineEdit(this);
    shown->setObjectName(QStringLiteral("field_") + column);
    shown->setAlignment(Qt::AlignRight);
    // Display boxes go through FieldSet::addDisplay and are not put in amounts_.
    makeReadOnlyBox(shown);
    fields_.addDisplay(column, shown);
    place(label, shown);
    return shown;
}

void BillFeeBox::addDate(const QString& column, const QString& label) {
    addEditor(column, label, new DateEdit(clock_, this));
}

void BillFeeBox::addEditor(const QString& column, const QString& label, QWidget* editor) {
    editor->setObjectName(QStringLiteral("field_") + column);
    fields_.add(column, editor);
    place(label, editor);
}

void BillFeeBox::addWide(const QString& column, const QString& label, QWidget* editor) {
    editor->setObjectName(QStringLiteral("field_") + column);
    fields_.add(column, editor);
    // Takes the row after the last cell used. cell_ 5 gives row 3, and cell_ 4 gives row 2. The
    // editor spans three columns.
    const int row = (cell_ + 1) / 2;
    grid_->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
    grid_->addWidget(editor, row, 1, 1, 3);
    grid_->setRowStretch(row + 1, 1);
    // The next cell starts a fresh row below, and the stretch on that row keeps the box's rows at
    // the top.
    cell_ = (row + 1) * 2;
}

// Rent is not included. The eight fees come first, then the meter charges, starting with cold
// water.
QList<GridColumn> billFeeColumns(const FieldNames& names) {
    QList<GridColumn> columns;
    for (int i = 0; i < 8; ++i)
        columns.append({QLatin1String(kFeeColumns[i]), names.feeName(i), ColumnFormat::Money, 65});
    for (const MeterBox& m : kMeterBoxes)
        columns.append({QLatin1String(m.charge), names.meterName(m.name) + QStringLiteral("费用"),
                        ColumnFormat::Money, 65});
    return columns;
}
