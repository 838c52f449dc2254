/*
 * A fixed 320 x 240 widget that paints its stored image stretched over the window colour, then
 * draws a red guide frame on top.
 */
#include "still_picture.h"

#include <QPainter>

namespace {
const QSize kSize(320, 240);
const QRect kFaceFrame(102, 24, 110, 155);
constexpr int kFrameWidth = 2;
} // namespace

StillPicture::StillPicture(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize);
}

void StillPicture::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void StillPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // With no image, only the background and the frame are painted.
    if (!image_.isNull())
        p.drawImage(rect(), image_);
    p.setPen(QPen(Qt::red, kFrameWidth));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 px on each side (103, 25, 108 x 153), so the 2-px pen, centred on the outline,
    // stays within kFaceFrame.
    p.drawRect(kFaceFrame.adjusted(1, 1, -1, -1));
}
