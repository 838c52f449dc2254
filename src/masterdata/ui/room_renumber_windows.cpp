/*
 * Holds two small room dialogs and a helper that adds their buttons. Tfrmfw_tsbz reads a room's
 * mark (the tp column of its flag=4 baseinfo row) into a line edit and saves it with
 * room_tools::setSpecialMark on OK. TfrmGgfh shows the old room code read-only beside an editable
 * copy. On confirmation it hands both codes to room_tools::renumber, and each dialog is accepted
 * only when its write succeeds.
 */
#include "db_failure.h"
#include "prompt.h"
#include "room_tool_windows.h"
#include "room_tools.h"
#include "tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a button owned by the dialog, adds it to the row and returns it so the caller can connect
// it. Auto-default is off so Enter in a line edit does not press it.
QPushButton* addButton(QDialog* dialog, QHBoxLayout* row, const QString& name,
                       const QString& caption) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

Tfrmfw_tsbz::Tfrmfw_tsbz(TDM& dm, Prompt& prompt, qint64 roomId, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), roomId_(roomId) {
    setObjectName(QStringLiteral("Tfrmfw_tsbz"));
    setWindowTitle(QStringLiteral("房屋特殊标志处理"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mark_ = new QLineEdit(this);
    mark_->setObjectName(QStringLiteral("mark"));
    mark_->setMinimumWidth(260);
    // If the read fails, the failure is shown and the box starts empty, but the dialog still
    // opens.
    try {
        mark_->setText(
            dm.db()
                ->scalar(QStringLiteral("select tp from baseinfo where flag=4 and id=?"), {roomId})
                .toString());
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    form->addRow(QStringLiteral("特殊标志："), mark_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    connect(addButton(this, buttons, QStringLiteral("btnOk"), QStringLiteral("确定")),
            &QPushButton::clicked, this, [this] {
                // A failed write shows the error and leaves the dialog open with the text kept, so
                // OK can be pressed again.
                try {
                    room_tools::setSpecialMark(*dm_.db(), roomId_, mark_->text());
                    accept();
                } catch (const DbError& e) {
                    prompt_.show(dbReadFailure(e));
                }
            });
    layout->addLayout(buttons);
}

TfrmGgfh::TfrmGgfh(TDM& dm, Prompt& prompt, const QString& oldCode, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), oldCode_(oldCode) {
    setObjectName(QStringLiteral("TfrmGgfh"));
    setWindowTitle(QStringLiteral("同步更改房号(更改现租户及涉及到的所有房号对应信息)"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* old = new QLineEdit(oldCode, this);
    old->setObjectName(QStringLiteral("oldCode"));
    old->setReadOnly(true);
    // The old code cannot be edited or take focus, so oldCode_ always matches what is shown.
    old->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("原房号："), old);
    // Starts as the old code so only the changed part needs typing.
    newCode_ = new QLineEdit(oldCode, this);
    newCode_->setObjectName(QStringLiteral("newCode"));
    form->addRow(QStringLiteral("新房号："), newCode_);
    layout->addLayout(form);
    for (const QString& note :
         {QStringLiteral("注：此更改将批量影响原房号涉及到的很多数据，慎重使用"),
          QStringLiteral("注：不能变更楼栋信息，只能同楼栋改房号")}) {
        auto* label = new QLabel(note, this);
        label->setStyleSheet(QStringLiteral("color: #800000;"));
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    connect(addButton(this, buttons, QStringLiteral("btnOk"), QStringLiteral("确定")),
            &QPushButton::clicked, this, &TfrmGgfh::confirm);
    connect(addButton(this, buttons, QStringLiteral("btnQuit"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
}

void TfrmGgfh::confirm() {
    // The question is built from the old code, and nothing is written if it is declined.
    if (!prompt_.ask(room_tools::renumberQuestion(oldCode_)))
        return;
    const Outcome done = room_tools::renumber(*dm_.db(), dm_.session(), oldCode_, newCode_->text());
    prompt_.show(done);
    // A failed renumber has already been shown, and the dialog stays open for another code.
    if (done)
        accept();
}
