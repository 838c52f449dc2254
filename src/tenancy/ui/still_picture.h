#pragma once

#include <QImage>
#include <QWidget>

// The last grabbed or chosen picture, stretched into 320 x 240, with the red
// frame that shows where a face should sit. The frame only guides the eye.
class StillPicture final : public QWidget {
    Q_OBJECT
public:
    explicit StillPicture(QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
