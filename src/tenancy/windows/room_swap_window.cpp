/*
 * Runs a parallel room swap in steps shared with tenancy::RoomSwap. open asks RoomSwap for a
 * SwapDraft of the room's current tenancy and refuses with its reason when none comes back. The
 * dialog then shows the old room's figures from that draft. A chosen new room goes through
 * chooseNewRoom, after which the meter boxes are refilled from the draft. On 确定 the typed readings
 * and memo are written into the draft's tenancy map, and RoomSwap::confirm writes the swap. draft_
 * is the state every step reads and changes.
 */
#include "room_swap_window.h"

#include "db_failure.h"
#include "enter_navigator.h"
#include "modal.h"
#include "number_edit.h"
#include "prompt.h"
#include "read_only_box.h"
#include "room_selection_window.h"
#include "tdm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are the keys of the four meter readings in the draft's tenancy map. Index i also names the
// i-th meter box and picks names.meterName(i) for its label.
const char* const kReadingColumns[] = {"rs", "ls", "df", "mq"};

QLineEdit* shownBox(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    makeReadOnlyBox(box);
    return box;
}

} // namespace

// The member RoomSwap is built on *dm.db(), so the window needs a database; open checks for one
// before constructing it.
TfrmHf1::TfrmHf1(TDM& dm, Prompt& prompt, const tenancy::SwapDraft& draft, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt),
      swap_(*dm.db(), dm.settings(), dm.session(), dm.clock()), draft_(draft) {
    setObjectName(QStringLiteral("TfrmHf1"));
    setWindowTitle(QStringLiteral("平行换房处理"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(buildOldRoom(), 0, Qt::AlignTop);
    groups->addWidget(buildNewRoom(), 0, Qt::AlignTop);
    layout->addLayout(groups);
    auto* note = new QLabel(
        QStringLiteral(
            "说明：平行换房处理指押金不变，也不收取租金水电等费用，只是房号变化一下而已。"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定换房"), this);
    ok->setObjectName(QStringLiteral("btnSwap"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmHf1::confirm);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
    // The readings can only be shown here, after buildNewRoom has created the four boxes.
    showReadings();
    readings_[0]->setFocus();
}

bool TfrmHf1::open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent) {
    if (!dm.db())
        return false;
    QString refusal;
    std::optional<tenancy::SwapDraft> draft;
    try {
        draft = tenancy::RoomSwap(*dm.db(), dm.settings(), dm.session(), dm.clock())
                    .open(room.id, &refusal);
    } catch (const DbError& e) {
        prompt.show(dbWriteFailure(e));
        return false;
    }
    // An empty draft without an exception is a refusal, and its reason is in refusal because open
    // passed that string's address.
    if (!draft) {
        prompt.warning(refusal);
        return false;
    }
    TfrmHf1 window(dm, prompt, *draft, parent);
    execCentred(window, parent);
    return window.result() == QDialog::Accepted;
}

QWidget* TfrmHf1::buildOldRoom() {
    auto* box = new QGroupBox(QStringLiteral("退房信息"), this);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("房号："), shownBox(draft_.oldRoomCode, "oldRoom", this));
    form->addRow(QStringLiteral("联系人："),
                 shownBox(draft_.checkout.value(QStringLiteral("lxr")).toString(), "tenant", this));
    form->addRow(QStringLiteral("收费类型："),
                 shownBox(draft_.checkout.value(QStringLiteral("jzlx")).toString(), "cycle", this));
    auto* rent = shownBox(draft_.oldRoomRent.toString(), "rent", this);
    rent->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("每月房租："), rent);
    auto* balance = shownBox(draft_.oldRoomBalance.toString(), "balance", this);
    balance->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("上次结余："), balance);
    return box;
}

QWidget* TfrmHf1::buildNewRoom() {
    auto* box = new QGroupBox(QStringLiteral("入住信息"), this);
    auto* form = new QFormLayout(box);
    newRoom_ = shownBox(QString(), "newRoom", this);
    auto* choose = new QPushButton(QStringLiteral("选"), this);
    choose->setObjectName(QStringLiteral("btnChooseRoom"));
    choose->setAutoDefault(false);
    // The button is as wide as two 选 characters plus 16 pixels. At 14 pixels per character that is
    // 28 + 16 = 44.
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("选选")) + 16);
    connect(choose, &QPushButton::clicked, this, &TfrmHf1::chooseRoom);
    auto* row = new QHBoxLayout;
    row->addWidget(newRoom_, 1);
    row->addWidget(choose);
    form->addRow(QStringLiteral("房号："), row);

    auto* meters = new QGroupBox(QStringLiteral("刻度初始化"), this);
    auto* meterForm = new QFormLayout(meters);
    const FieldNames& names = dm_.settings().fields;
    for (int i = 0; i < 4; ++i) {
        readings_[i] = new NumberEdit(prompt_, this);
        readings_[i]->setObjectName(QLatin1String(kReadingColumns[i]));
        meterForm->addRow(names.meterName(i) + QStringLiteral("刻度："), readings_[i]);
    }
    form->addRow(meters);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setTabChangesFocus(true);
    memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(QStringLiteral("详细说明："), memo_);
    return box;
}

void TfrmHf1::showReadings() {
    for (int i = 0; i < 4; ++i)
        readings_[i]->setValue(draft_.tenancy.value(QLatin1String(kReadingColumns[i])).toDouble());
}

void TfrmHf1::chooseRoom() {
    const std::optional<RoomContext> room = TfrmSel_fw::choose(dm_, prompt_, this);
    if (!room)
        return;
    Outcome chosen;
    try {
        // A database error becomes a failed outcome just like a refusal, so both stop below with
        // the new room box unchanged.
        chosen = swap_.chooseNewRoom(draft_, room->id);
    } catch (const DbError& e) {
        chosen = dbWriteFailure(e);
    }
    if (!chosen) {
        prompt_.show(chosen);
        return;
    }
    newRoom_->setText(room->code);
    // The meter boxes are refilled because choosing a room may have changed the draft's readings;
    // any readings typed earlier are overwritten.
    showReadings();
}

void TfrmHf1::confirm() {
    // Every reading must hold a number before the draft is touched. The first box that does not
    // gets focus and shows its own validity message.
    for (NumberEdit* reading : readings_)
        if (!reading->holdsNumber()) {
            prompt_.warning(reading->validity().message);
            reading->setFocus();
            return;
        }
    // Readings and memo are written into draft_ even if confirm then fails, and a retry writes
    // them again from the boxes.
    for (int i = 0; i < 4; ++i)
        draft_.tenancy.insert(QLatin1String(kReadingColumns[i]), readings_[i]->value());
    draft_.tenancy.insert(QStringLiteral("memo"), memo_->toPlainText());
    if (const Outcome o = swap_.confirm(draft_); !o) {
        prompt_.show(o);
        return;
    }
    accept();
}
