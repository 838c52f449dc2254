/*
 * Shows one image file in a fixed 120 by 150 framed box, cleared before each load so a failed read
 * leaves it blank.
 */
#include "photo_label.h"

#include <QImageReader>

PhotoLabel::PhotoLabel(QWidget* parent) : QLabel(parent) {
    setFixedSize(120, 150);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

bool PhotoLabel::showFile(const QString& path) {
    clear();
    if (path.trimmed().isEmpty())
        return false;
    QImageReader reader(path);
    // Applies the file's own orientation metadata, so camera photos stand upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    setPixmap(QPixmap::fromImage(
        image.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}
