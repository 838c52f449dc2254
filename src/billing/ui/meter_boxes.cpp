/*
 * Lays out one row per meter: the previous reading, the current reading, a "换表" check, and a usage
 * box shown only while that check is on. Typing a current reading or usage, or toggling the check,
 * emits readingsChanged. textEdited fires only on user typing, and load and clear block the check
 * box, so filling the boxes emits nothing. readings() reports current values and, for replaced
 * meters only, the typed usage.
 */
#include "meter_boxes.h"

#include "number_edit.h"
#include "read_only_box.h"
#include "records.h"
#include "row.h"
#include "settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QString shown(double value) {
    // The 'g' format with 15 significant digits drops trailing zeros, so 1234.5 shows as "1234.5".
    return QString::number(value, 'g', 15);
}

} // namespace

MeterBoxes::MeterBoxes(Prompt& prompt, const FieldNames& names, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    for (billing::Meter m : billing::kMeters) {
        const billing::MeterColumns& c = billing::meterColumns(m);
        const QString name = names.meterName(c.nameIndex);
        // meters_ is indexed by billing::index, so readings() position i refers to the same meter
        // as settlement::Readings.
        Meter& boxes = meters_[billing::index(m)];
        boxes.previous = new QLineEdit(this);
        boxes.previous->setObjectName(QStringLiteral("previous_") + c.reading);
        makeReadOnlyBox(boxes.previous);
        boxes.current = new NumberEdit(prompt, this);
        boxes.current->setObjectName(QStringLiteral("current_") + c.reading);
        boxes.replaced = new QCheckBox(QStringLiteral("换表"), this);
        boxes.replaced->setObjectName(QStringLiteral("replaced_") + c.reading);
        boxes.usageLabel = new QLabel(name + QStringLiteral("用量："), this);
        boxes.usage = new NumberEdit(prompt, this);
        boxes.usage->setObjectName(QStringLiteral("usage_") + c.reading);
        // boxes refers into the member array meters_, so the captured reference stays valid as
        // long as the widget does.
        connect(boxes.replaced, &QCheckBox::toggled, this, [this, &boxes](bool on) {
            showUsage(boxes, on);
            emit readingsChanged();
        });
        for (NumberEdit* typed : {boxes.current, boxes.usage})
            connect(typed, &QLineEdit::textEdited, this, &MeterBoxes::readingsChanged);
        grid->addWidget(new QLabel(name + QStringLiteral("前刻度："), this), line, 0);
        grid->addWidget(boxes.previous, line, 1);
        grid->addWidget(new QLabel(name + QStringLiteral("现刻度："), this), line, 2);
        grid->addWidget(boxes.current, line, 3);
        grid->addWidget(boxes.replaced, line, 4);
        grid->addWidget(boxes.usageLabel, line, 5);
        grid->addWidget(boxes.usage, line, 6);
        ++line;
    }
    // Starts every meter at zero with the usage boxes hidden.
    clear();
}

void MeterBoxes::showUsage(Meter& meter, bool shown) {
    meter.usageLabel->setVisible(shown);
    meter.usage->setVisible(shown);
}

void MeterBoxes::load(const Row& bill) {
    for (billing::Meter m : billing::kMeters) {
        const billing::MeterColumns& c = billing::meterColumns(m);
        Meter& boxes = meters_[billing::index(m)];
        boxes.previous->setText(shown(bill.number(c.previous)));
        boxes.current->setValue(bill.number(c.reading));
        boxes.usage->setValue(bill.number(c.usage));
        // The blocked toggled signal would have called showUsage and emitted readingsChanged, so
        // visibility is set by hand instead.
        const QSignalBlocker quiet(boxes.replaced);
        boxes.replaced->setChecked(bill.boolean(c.replaced));
        showUsage(boxes, boxes.replaced->isChecked());
    }
}

void MeterBoxes::clear() {
    for (Meter& boxes : meters_) {
        boxes.previous->setText(QStringLiteral("0"));
        boxes.current->setValue(0);
        boxes.usage->setValue(0);
        const QSignalBlocker quiet(boxes.replaced);
        boxes.replaced->setChecked(false);
        showUsage(boxes, false);
    }
}

settlement::Readings MeterBoxes::readings() const {
    settlement::Readings r;
    for (std::size_t i = 0; i < meters_.size(); ++i) {
        r.current[i] = meters_[i].current->value();
        if (meters_[i].replaced->isChecked())
            r.replacedUsage[i] = meters_[i].usage->value();
    }
    return r;
}

bool MeterBoxes::holdNumbers() const {
    for (const Meter& boxes : meters_)
        if (!boxes.current->holdsNumber() || !boxes.usage->holdsNumber())
            return false;
    return true;
}

void MeterBoxes::hideUsages() {
    for (Meter& boxes : meters_)
        showUsage(boxes, false);
}

QWidget* MeterBoxes::firstReading() const {
    return meters_[billing::index(billing::Meter::ColdWater)].current;
}
