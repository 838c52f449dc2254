#include "modal.h"

#include <QDialog>
#include <QScreen>

void execCentred(QDialog& dialog, QWidget* parent) {
    dialog.adjustSize();
    if (const QScreen* screen = parent ? parent->screen() : dialog.screen()) {
        const QRect available = screen->availableGeometry();
        dialog.resize(dialog.size().boundedTo(available.size()));
        QRect r = dialog.frameGeometry();
        r.moveCenter(available.center());
        dialog.move(r.topLeft());
    }
    dialog.exec();
}
