/*
 * Builds the batch room dialog: a building code, a comma-separated list of room numbers, a room
 * type, four deposits with a read-only total, a rent, eight fees and four meter prices. "确定" stops
 * at any NumberEdit that holds no number. Otherwise it copies every box into a RoomBatch and
 * passes it to room_tools::createRooms. The resulting Outcome is always shown, and the dialog
 * accepts only on success. Fee and meter captions come from the settings' field names.
 */
#include "building_codes.h"
#include "db_failure.h"
#include "enter_navigator.h"
#include "number_edit.h"
#include "prompt.h"
#include "room_tool_windows.h"
#include "room_tools.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tells the operator to separate room numbers with ASCII commas, as in 101,102,103,; confirm
// passes the text untouched in batch.numbers.
const QString kNote =
    QStringLiteral("说明：房号用逗号（这里是英文逗号，没输入法的逗号）分开，比如增加101、102、103，"
                   "则在房号的地方输入101,102,103,");

} // namespace

TfrmPlfh::TfrmPlfh(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmPlfh"));
    setWindowTitle(QStringLiteral("批量增加房屋信息"));
    const FieldNames& names = dm.settings().fields;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    building_ = new QComboBox(this);
    building_->setObjectName(QStringLiteral("building"));
    building_->addItems(buildingCodes(*dm.db()));
    // Starts with no building chosen, so confirm sends an empty building until one is picked.
    building_->setCurrentIndex(-1);
    form->addRow(QStringLiteral("楼栋号："), building_);
    numbers_ = new QLineEdit(this);
    numbers_->setObjectName(QStringLiteral("numbers"));
    form->addRow(QStringLiteral("房号："), numbers_);
    auto* note = new QLabel(kNote, this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    // A form row does not grow for a wrapped label; room for three lines.
    note->setMinimumHeight(note->fontMetrics().lineSpacing() * 3 + 4);
    form->addRow(note);
    roomType_ = new QComboBox(this);
    roomType_->setObjectName(QStringLiteral("roomType"));
    // A read failure is shown, and the dialog still opens with an empty room-type list.
    try {
        for (const Row& t : dm.db()->select(
                 QStringLiteral("select id, code from baseinfo where flag=13 order by id")))
            roomType_->addItem(t.text(QStringLiteral("id")) + QLatin1Char('$') +
                                   t.text(QStringLiteral("code")),
                               t.integer(QStringLiteral("id")));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    roomType_->setCurrentIndex(-1);
    form->addRow(QStringLiteral("房屋类型："), roomType_);
    const QString depositCaptions[4] = {QStringLiteral("房屋押金："), QStringLiteral("门卡押金："),
                                        QStringLiteral("设备押金："), QStringLiteral("其他押金：")};
    for (int i = 0; i < 4; ++i) {
        deposits_[i] = new MoneyEdit(prompt, this);
        deposits_[i]->setObjectName(QStringLiteral("deposit%1").arg(i + 1));
        deposits_[i]->setText(QStringLiteral("0"));
        // editingFinished updates the total each time a deposit box is left or Enter is pressed;
        // confirm does not read the total.
        connect(deposits_[i], &QLineEdit::editingFinished, this, &TfrmPlfh::sumDeposits);
        form->addRow(depositCaptions[i], deposits_[i]);
    }
    depositTotal_ = new QLineEdit(QStringLiteral("0"), this);
    depositTotal_->setObjectName(QStringLiteral("depositTotal"));
    depositTotal_->setReadOnly(true);
    // NoFocus keeps focus moves from stopping on the computed total.
    depositTotal_->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("押金合计："), depositTotal_);
    rent_ = new MoneyEdit(prompt, this);
    rent_->setObjectName(QStringLiteral("rent"));
    rent_->setText(QStringLiteral("0"));
    form->addRow(QStringLiteral("房屋租金："), rent_);
    layout->addLayout(form);

    auto* feeBox = new QGroupBox(QStringLiteral("房屋费用"), this);
    auto* grid = new QGridLayout(feeBox);
    // Fees sit two per row: fee i goes on row i/2, its label in column (i%2)*2 and its edit one
    // column to the right; fee 5 lands on row 2, columns 2 and 3, so the fees fill rows 0 to 3.
    for (int i = 0; i < 8; ++i) {
        fees_[i] = new MoneyEdit(prompt, this);
        fees_[i]->setObjectName(QStringLiteral("fee%1").arg(i + 1));
        fees_[i]->setText(QStringLiteral("0"));
        grid->addWidget(new QLabel(names.feeName(i) + QStringLiteral("："), this), i / 2,
                        (i % 2) * 2);
        grid->addWidget(fees_[i], i / 2, (i % 2) * 2 + 1);
    }
    for (int i = 0; i < 4; ++i) {
        // The meter prices start on grid row 4, below the fee rows, and use plain NumberEdit boxes
        // rather than MoneyEdit.
        prices_[i] = new NumberEdit(prompt, this);
        prices_[i]->setObjectName(QStringLiteral("price%1").arg(i + 1));
        prices_[i]->setText(QStringLiteral("0"));
        grid->addWidget(new QLabel(names.meterName(i) + QStringLiteral("单价："), this), 4 + i / 2,
                        (i % 2) * 2);
        grid->addWidget(prices_[i], 4 + i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(feeBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmPlfh::confirm);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnQuit"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
}

void TfrmPlfh::sumDeposits() {
    Money total;
    for (MoneyEdit* d : deposits_)
        total += d->money();
    depositTotal_->setText(total.toString());
}

void TfrmPlfh::confirm() {
    // Stops at the first NumberEdit child holding no number, warns, and focuses it.
    for (NumberEdit* box : findChildren<NumberEdit*>())
        if (!box->holdsNumber()) {
            prompt_.warning(QStringLiteral("输入不正确,请输入数值型!"));
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    RoomBatch batch;
    batch.building = building_->currentText().trimmed();
    batch.numbers = numbers_->text();
    // With no room type chosen, typeId is 0 instead of data read from index -1.
    batch.typeId = roomType_->currentIndex() < 0 ? 0 : roomType_->currentData().toLongLong();
    for (int i = 0; i < 4; ++i) {
        batch.deposits[i] = deposits_[i]->money();
        // Meter prices are plain numbers and are converted to Money as yuan.
        batch.prices[i] = Money::fromYuan(prices_[i]->value());
    }
    for (int i = 0; i < 8; ++i)
        batch.fees[i] = fees_[i]->money();
    batch.rent = rent_->money();
    const Outcome done = room_tools::createRooms(*dm_.db(), dm_.session(), batch);
    // The Outcome is shown on success as well, so the operator sees the create result before the
    // dialog closes.
    prompt_.show(done);
    if (done)
        accept();
}
