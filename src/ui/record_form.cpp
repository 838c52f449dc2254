/*
 * Switches a window between browsing and editing by enabling one registered set of controls and
 * disabling the other. enterEdit() saves each browse control's enabled state and leaveEdit()
 * restores it, so controls may be registered in either mode. An event filter on the add button
 * keeps the popup menu's actions in step, and one on the cancel button's window turns Esc into a
 * cancel click while editing.
 */
#include "record_form.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

RecordForm::RecordForm(QObject* parent) : QObject(parent) {}

void RecordForm::addBrowse(QWidget* control) {
    browse_ << control;
    if (editing_) {
        // Saved like the ones disabled by enterEdit(), so leaveEdit() restores it too.
        browseEnabled_.insert(control, control->isEnabled());
        control->setEnabled(false);
    }
}

void RecordForm::addInput(QWidget* control) {
    inputs_ << control;
    control->setEnabled(editing_);
}

void RecordForm::setPopupMenu(QMenu* menu, QAbstractButton* addButton) {
    // The filter moves off the previous add button so it no longer drives the menu.
    if (addButton_)
        addButton_->removeEventFilter(this);
    menu_ = menu;
    addButton_ = addButton;
    addButton->installEventFilter(this);
    syncMenu();
}

void RecordForm::setCancelButton(QAbstractButton* cancel) {
    cancel_ = cancel;
}

void RecordForm::enterEdit() {
    if (editing_)
        return;
    editing_ = true;
    browseEnabled_.clear();
    for (QWidget* w : std::as_const(browse_))
        if (w) {
            browseEnabled_.insert(w, w->isEnabled());
            w->setEnabled(false);
        }
    for (QWidget* w : std::as_const(inputs_))
        if (w)
            w->setEnabled(true);
    // Watched from here on, when the button surely sits in its window.
    if (cancel_)
        cancel_->window()->installEventFilter(this);
    syncMenu();
    emit modeChanged(true);
}

void RecordForm::leaveEdit() {
    if (!editing_)
        return;
    editing_ = false;
    // Inputs first, so their focus does not land on a control still disabled.
    for (QWidget* w : std::as_const(inputs_))
        if (w)
            w->setEnabled(false);
    for (QWidget* w : std::as_const(browse_))
        if (w)
            w->setEnabled(browseEnabled_.value(w, true));
    browseEnabled_.clear();
    syncMenu();
    emit modeChanged(false);
}

void RecordForm::syncMenu() {
    if (!menu_ || !addButton_)
        return;
    const bool enabled = addButton_->isEnabled();
    for (QAction* a : menu_->actions())
        a->setEnabled(enabled);
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == addButton_ && event->type() == QEvent::EnabledChange)
        syncMenu();
    if (event->type() == QEvent::KeyPress && editing_ && cancel_ && watched == cancel_->window()) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (!mayDiscard_ || mayDiscard_())
                cancel_->click();
            // Esc is swallowed even when the check keeps editing, so it does nothing else in the
            // window.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
