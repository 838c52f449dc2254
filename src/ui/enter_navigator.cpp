/*
 * Turns an unmodified Return or Enter pressed in a focused field of one window into a Tab press
 * sent to that field, so the focus advances. Text editors, buttons and item views are left to
 * handle Enter themselves. The filter is installed on the whole application, so it sees every key
 * event, and it checks ancestry to act only within its own window.
 */
#include "enter_navigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool keepsItsEnter(const QWidget* w) {
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

} // namespace

EnterNavigator::EnterNavigator(QWidget* window) : QObject(window), window_(window) {}

EnterNavigator* EnterNavigator::install(QWidget* window) {
    auto* navigator = new EnterNavigator(window);
    // Key events go to the focused field first; only the application sees them all.
    qApp->installEventFilter(navigator);
    return navigator;
}

bool EnterNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* field = qobject_cast<QWidget*>(watched);
    if (!field || field != QApplication::focusWidget() || !window_->isAncestorOf(field) ||
        keepsItsEnter(field))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(field, &tab);
    return true;
}
