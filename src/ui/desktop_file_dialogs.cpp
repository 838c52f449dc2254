/*
 * Implements the file choosers with Qt's static QFileDialog calls, each parented to the stored
 * widget, and returns whatever path the dialog gives back.
 */
#include "desktop_file_dialogs.h"

#include <QFileDialog>

QString DesktopFileDialogs::openFile(const QString& caption, const QString& filter,
                                     const QString& startDir) {
    // QFileDialog takes the start directory before the filter, which is the reverse of this
    // interface's order.
    return QFileDialog::getOpenFileName(parent_, caption, startDir, filter);
}

QString DesktopFileDialogs::saveFile(const QString& caption, const QString& filter,
                                     const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(parent_, caption, suggestedPath, filter);
}

QString DesktopFileDialogs::chooseFolder(const QString& caption, const QString& startDir) {
    return QFileDialog::getExistingDirectory(parent_, caption, startDir);
}
