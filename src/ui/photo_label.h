#pragma once

#include <QLabel>

// A client's photo beside a record: the picture file scaled into the box. A
// missing or unreadable file leaves the box empty rather than showing the
// previous client's face.
class PhotoLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PhotoLabel(QWidget* parent = nullptr);
    // True when a picture is shown.
    bool showFile(const QString& path);
    bool hasPicture() const { return !pixmap().isNull(); }
};
