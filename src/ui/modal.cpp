#include "modal.h"

#include "window_caption.h"

#include <QDialog>
#include <QScreen>

#include <algorithm>

namespace {

// A window's frame is known only once it is shown; the parent's window has
// been, and the window system frames the dialog the same way.
QMargins frameMargins(const QWidget* parent) {
    if (!parent)
        return {};
    const QWidget* w = parent->window();
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

void execCentred(QDialog& dialog, QWidget* parent) {
    if (const QString caption = NextWindowCaption::take(); !caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : dialog.screen()) {
        const QRect available = screen->availableGeometry();
        const QMargins frame = frameMargins(parent);
        const QSize room = available.marginsRemoved(frame).size();
        dialog.resize(dialog.size().boundedTo(room));
        QRect framed = QRect(QPoint(), dialog.size()).marginsAdded(frame);
        framed.moveCenter(available.center());
        // A window larger than the screen keeps its title bar reachable.
        framed.moveTopLeft(
            {std::max(framed.left(), available.left()), std::max(framed.top(), available.top())});
        dialog.move(framed.topLeft());
    }
    dialog.exec();
}
