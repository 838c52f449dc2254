/*
 * Edits the stored previous reading, final reading and usage of each check-out meter for one
 * check-out record. The boxes are keyed in boxes_ by their column names and preset from the row.
 * 确定 sends every box's text to checkout_correction::saveReadings under the record's id. The dialog
 * closes only when that save succeeds; otherwise the failure is shown and the dialog stays open.
 */
#include "checkout_readings_dialog.h"

#include "checkout.h"
#include "checkout_boxes.h"
#include "checkout_correction.h"
#include "enter_navigator.h"
#include "number_edit.h"
#include "prompt.h"
#include "tdm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEdit_sdkd1::TfrmEdit_sdkd1(TDM& dm, Prompt& prompt, const Row& checkout, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), id_(checkout.integer("id")) {
    setObjectName(QStringLiteral("TfrmEdit_sdkd1"));
    setWindowTitle(QStringLiteral("修改退房的水电刻度"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("房号："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(checkout_boxes::display(this, "fw_code", checkout.text("fw_code")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户名称："), this), 0, 2, Qt::AlignRight);
    grid->addWidget(checkout_boxes::display(this, "lxr", checkout.text("lxr")), 0, 3);
    for (std::size_t i = 0; i < tenancy::kCheckoutMeters.size(); ++i) {
        const tenancy::CheckoutMeterColumns& c = tenancy::checkoutMeterColumns()[i];
        const QString meter = dm_.settings().fields.meterName(
            billing::meterColumns(tenancy::kCheckoutMeters[i]).nameIndex);
        const int row = static_cast<int>(i) + 1;
        // Each meter row holds three label-and-box pairs, filling grid columns 0 to 5.
        const std::pair<QString, QString> cells[] = {{QStringLiteral("前刻度："), c.previous},
                                                     {meter + QStringLiteral("现刻度："), c.final},
                                                     {meter + QStringLiteral("用量："), c.usage}};
        int column = 0;
        for (const auto& [label, name] : cells) {
            auto* box = new NumberEdit(prompt_, this);
            box->setObjectName(name);
            box->setValue(checkout.number(name));
            // The column name is both the object name and the key used when saving.
            boxes_.insert(name, box);
            grid->addWidget(new QLabel(label, this), row, column++, Qt::AlignRight);
            grid->addWidget(box, row, column++);
        }
    }
    layout->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("备注：这里只修改水电刻度和用量，不改变金额。"), this);
    note->setObjectName(QStringLiteral("note"));
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    layout->addWidget(note);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmEdit_sdkd1::confirm);
    layout->addWidget(ok, 0, Qt::AlignRight);
    EnterNavigator::install(this);
}

void TfrmEdit_sdkd1::confirm() {
    QVariantMap values;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        values.insert(it.key(), it.value()->text());
    const Outcome saved = checkout_correction::saveReadings(*dm_.db(), dm_.session(), id_, values);
    if (!saved) {
        prompt_.show(saved);
        return;
    }
    accept();
}
