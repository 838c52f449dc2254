/*
 * Binds the FileDialogs interface to the desktop's native choosers. The parent widget is held
 * through a QPointer, so it becomes null once that widget is destroyed. setParentWidget can change
 * the parent after construction.
 */
#pragma once

#include "file_dialogs.h"

#include <QPointer>
#include <QWidget>

// The platform's file choosers.
class DesktopFileDialogs final : public FileDialogs {
public:
    explicit DesktopFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    QString openFile(const QString& caption, const QString& filter,
                     const QString& startDir = {}) override;
    QString saveFile(const QString& caption, const QString& filter,
                     const QString& suggestedPath = {}) override;
    QString chooseFolder(const QString& caption, const QString& startDir = {}) override;

private:
    QPointer<QWidget> parent_;
};
