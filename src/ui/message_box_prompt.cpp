/*
 * Shows the prompts as modal message boxes over parent_, titled 提示信息 with Chinese button captions;
 * each call returns only after the box is closed.
 */
#include "message_box_prompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("提示信息");

void tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, kTitle, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    // Paths and reasons in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

} // namespace

void MessageBoxPrompt::info(const QString& text) {
    tell(parent_, QMessageBox::Information, text);
}

void MessageBoxPrompt::warning(const QString& text) {
    tell(parent_, QMessageBox::Warning, text);
}

// Anything but Yes, including closing the box, gives false.
bool MessageBoxPrompt::ask(const QString& question) {
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxPrompt::confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    // With Cancel as default, Enter refuses; only OK confirms, and Escape gives false.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
