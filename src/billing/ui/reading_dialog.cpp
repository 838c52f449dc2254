#include "reading_dialog.h"

#include "enter_navigator.h"
#include "number_edit.h"
#include "read_only_box.h"
#include "records.h"
#include "row.h"
#include "settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString shown(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

Tfrm_kd::Tfrm_kd(Prompt& prompt, const FieldNames& names, const billing::BillRow& bill,
                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tfrm_kd"));
    setWindowTitle(QStringLiteral("水电刻度输入窗体"));
    const Row row = billing::rowOf(bill);
    auto* grid = new QGridLayout;
    int line = 0;
    for (billing::Meter m : billing::kMeters) {
        const billing::MeterColumns& c = billing::meterColumns(m);
        const QString name = names.meterName(c.nameIndex);
        MeterBoxes& boxes = meters_[billing::index(m)];
        boxes.previous = new QLineEdit(shown(row.number(c.previous)), this);
        boxes.previous->setObjectName(QStringLiteral("previous_") + c.reading);
        makeReadOnlyBox(boxes.previous);
        boxes.current = new NumberEdit(prompt, this);
        boxes.current->setObjectName(QStringLiteral("current_") + c.reading);
        boxes.current->setValue(row.number(c.reading));
        boxes.replaced = new QCheckBox(QStringLiteral("换表"), this);
        boxes.replaced->setObjectName(QStringLiteral("replaced_") + c.reading);
        boxes.usageLabel = new QLabel(name + QStringLiteral("用量："), this);
        boxes.usage = new NumberEdit(prompt, this);
        boxes.usage->setObjectName(QStringLiteral("usage_") + c.reading);
        boxes.usage->setValue(0);
        boxes.usageLabel->hide();
        boxes.usage->hide();
        connect(boxes.replaced, &QCheckBox::toggled, this, [&boxes](bool on) {
            boxes.usageLabel->setVisible(on);
            boxes.usage->setVisible(on);
        });
        grid->addWidget(new QLabel(name + QStringLiteral("前刻度："), this), line, 0);
        grid->addWidget(boxes.previous, line, 1);
        grid->addWidget(new QLabel(name + QStringLiteral("现刻度："), this), line, 2);
        grid->addWidget(boxes.current, line, 3);
        grid->addWidget(boxes.replaced, line, 4);
        grid->addWidget(boxes.usageLabel, line, 5);
        grid->addWidget(boxes.usage, line, 6);
        ++line;
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, [this] {
        for (const MeterBoxes& boxes : meters_)
            if (!boxes.current->holdsNumber() || !boxes.usage->holdsNumber())
                return;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
}

settlement::Readings Tfrm_kd::readings() const {
    settlement::Readings r;
    for (std::size_t i = 0; i < meters_.size(); ++i) {
        r.current[i] = meters_[i].current->value();
        if (meters_[i].replaced->isChecked())
            r.replacedUsage[i] = meters_[i].usage->value();
    }
    return r;
}

std::optional<settlement::Readings> Tfrm_kd::ask(Prompt& prompt, const FieldNames& names,
                                                 const billing::BillRow& bill, QWidget* parent) {
    Tfrm_kd dialog(prompt, names, bill, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.readings();
}
