/*
 * Builds a dialog that corrects one bill's previous readings, current readings and usages, with
 * one row of three number boxes per meter, and saves them through charge_correction::saveReadings.
 * The boxes are kept in boxes_ under their bill column names, which become the keys of the map
 * that confirm sends. The dialog is accepted only when the save succeeds.
 */
#include "readings_dialog.h"

#include "charge_correction.h"
#include "enter_navigator.h"
#include "number_edit.h"
#include "prompt.h"
#include "tdm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Meter names are kept hot water, cold water, electricity, gas.
const struct {
    // Each entry holds the index of the meter's name in FieldNames, then the bill columns for its
    // previous reading, current reading and usage. Rows appear in this table's order rather than
    // by name index, so the first row shows name 1.
    int name;
    const char* previous;
    const char* current;
    const char* usage;
} kMeters[] = {{1, "upls", "ls", "lsyl"},
               {0, "uprs", "rs", "rsyl"},
               {2, "upydl", "df", "ydl"},
               {3, "upmqyl", "mq", "mqyl"}};

} // namespace

TfrmEdit_sdkd::TfrmEdit_sdkd(TDM& dm, Prompt& prompt, Row bill, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), billId_(bill.integer(QStringLiteral("id"))) {
    setObjectName(QStringLiteral("TfrmEdit_sdkd"));
    setWindowTitle(QStringLiteral("修改水电刻度"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("房号：%1　　客户名称：%2")
                       .arg(bill.text(QStringLiteral("fw_code")), bill.text(QStringLiteral("lxr"))),
                   this));
    auto* grid = new QGridLayout;
    const QString headers[] = {QStringLiteral("前刻度"), QStringLiteral("现刻度"),
                               QStringLiteral("用量")};
    // Header row 0 leaves column 0 free for the meter names.
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(headers[c], this), 0, c + 1, Qt::AlignCenter);
    const FieldNames& names = dm_.settings().fields;
    int row = 1;
    for (const auto& m : kMeters) {
        grid->addWidget(new QLabel(names.meterName(m.name) + QStringLiteral("："), this), row, 0,
                        Qt::AlignRight);
        int col = 1;
        // Each box is filled from the bill and stored under its column name, so confirm can send
        // every column back by that name.
        for (const char* column : {m.previous, m.current, m.usage}) {
            auto* box = new NumberEdit(prompt_, this);
            box->setObjectName(QStringLiteral("field_") + QLatin1String(column));
            box->setValue(bill.number(QLatin1String(column)));
            boxes_.insert(QLatin1String(column), box);
            grid->addWidget(box, row, col++);
        }
        ++row;
    }
    layout->addLayout(grid);
    layout->addWidget(
        new QLabel(QStringLiteral("备注：这里只修改水电刻度和用量，不改变金额。"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // Neither button is an auto-default, so pressing Enter in a box does not press OK or Cancel.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmEdit_sdkd::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
}

void TfrmEdit_sdkd::confirm() {
    QVariantMap readings;
    // All twelve boxes are sent as their text rather than parsed numbers, keyed by column name, so
    // the hash's iteration order does not matter.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        readings.insert(it.key(), it.value()->text());
    const Outcome o =
        charge_correction::saveReadings(*dm_.db(), dm_.session(), dm_.clock(), billId_, readings);
    // A refused save keeps the dialog open with the typed values.
    if (!o) {
        prompt_.warning(o.message);
        return;
    }
    accept();
}
