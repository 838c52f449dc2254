/*
 * A dialog that fills a StillPicture from the first camera or from a picture file, then saves that
 * picture. The camera starts once, after the window is first shown. startCamera wires the camera,
 * a QImageCapture and the preview into a QMediaCaptureSession. stopCamera releases all three and
 * hides the preview, so a null camera_ means nothing is running. save writes still_'s image
 * through photo_files::save and records the path both in savedPath_ and in the session's
 * lastPhotoPath. take runs the dialog modally and returns that path, which is empty unless a save
 * succeeded.
 */
#include "photo_window.h"

#include "clock.h"
#include "file_dialogs.h"
#include "guards.h"
#include "modal.h"
#include "photo_files.h"
#include "prompt.h"
#include "still_picture.h"
#include "tdm.h"

#include <QCamera>
#include <QCameraDevice>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QInputDialog>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
const QString kNoDriver = QStringLiteral("No capture driver selected");
const QString kCannotConnect = QStringLiteral("Can not connect capture driver with capture window");
const QString kGrabFailed = QStringLiteral("拍摄照片失败");
const QString kUnreadable = QStringLiteral("无法读取该图片文件");
// Matches the 320 x 240 of StillPicture, so the live view and the still are the same size.
const QSize kPictureSize(320, 240);
} // namespace

TfrmPz::TfrmPz(TDM& dm, Prompt& prompt, FileDialogs& files, QString baseName, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), baseName_(std::move(baseName)) {
    setObjectName(QStringLiteral("TfrmPz"));
    setWindowTitle(QStringLiteral("拍照"));
    // Cleared so that a path left by an earlier dialog cannot pass for this one's result.
    dm_.session().lastPhotoPath.clear();

    // The picture area stays black while no camera feeds it.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pictureArea"));
    area->setFixedSize(kPictureSize);
    area->setAutoFillBackground(true);
    QPalette black = area->palette();
    black.setColor(QPalette::Window, Qt::black);
    area->setPalette(black);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // Hidden until a camera feeds it, which leaves the black area showing.
    preview_ = new QVideoWidget(area);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAspectRatioMode(Qt::KeepAspectRatio);
    preview_->hide();
    areaLayout->addWidget(preview_);
    still_ = new StillPicture(this);
    still_->setObjectName(QStringLiteral("still"));

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(area);
    pictures->addWidget(still_);
    pictures->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(pictures);
    layout->addWidget(buildButtons());
}

TfrmPz::~TfrmPz() {
    stopCamera();
}

QWidget* TfrmPz::buildButtons() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    auto button = [this, column](const char* name, const char* caption, void (TfrmPz::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, pressing Enter in the dialog does not fire a button such as grab
        // or save.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        connect(b, &QPushButton::clicked, this, slot);
        column->addWidget(b);
    };
    button("btnGrab", "拍照", &TfrmPz::grab);
    button("btnFormat", "视频格式设置", &TfrmPz::chooseFormat);
    button("btnFromFile", "从文件选择", &TfrmPz::chooseFile);
    button("btnSave", "确认保存", &TfrmPz::save);
    button("btnQuit", "退出", &TfrmPz::reject);
    column->addStretch(1);
    return bar;
}

void TfrmPz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Started once the window is up, so a message about the camera stands
    // over a window the user can already see.
    if (!started_) {
        // The flag keeps a later hide and show from starting a second camera.
        started_ = true;
        QTimer::singleShot(0, this, &TfrmPz::startCamera);
    }
}

void TfrmPz::startCamera() {
    // Only the first video input is ever used.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) {
        prompt_.warning(kNoDriver);
        return;
    }
    // Everything is wired and connected before start(), so errors raised while the camera starts
    // reach the handlers below.
    session_ = std::make_unique<QMediaCaptureSession>();
    camera_ = std::make_unique<QCamera>(cameras.first());
    capture_ = std::make_unique<QImageCapture>();
    session_->setCamera(camera_.get());
    session_->setImageCapture(capture_.get());
    session_->setVideoOutput(preview_);
    preview_->show();
    connect(capture_.get(), &QImageCapture::imageCaptured, this,
            [this](int, const QImage& frame) { still_->setImage(frame); });
    connect(capture_.get(), &QImageCapture::errorOccurred, this,
            [this] { prompt_.warning(kGrabFailed); });
    connect(camera_.get(), &QCamera::errorOccurred, this, [this] {
        prompt_.warning(kCannotConnect);
        // An error releases every capture object, so hasCamera() turns false and grab only warns.
        stopCamera();
    });
    camera_->start();
}

void TfrmPz::stopCamera() {
    if (camera_)
        camera_->stop();
    // Releases in reverse order of creation; on null pointers the resets do nothing, so the
    // destructor can call this when no camera was ever started.
    capture_.reset();
    camera_.reset();
    session_.reset();
    preview_->hide();
}

void TfrmPz::grab() {
    // No camera, or a camera not ready, gives the same warning as a failed capture; capture()
    // itself is asynchronous, and its frame arrives through imageCaptured.
    if (!capture_ || !capture_->isReadyForCapture()) {
        prompt_.warning(kGrabFailed);
        return;
    }
    capture_->capture();
}

void TfrmPz::chooseFile() {
    const QString path =
        files_.openFile(QStringLiteral("选择照片"),
                        QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp)"), dm_.dataFolder());
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Applies the file's orientation metadata, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        prompt_.warning(kUnreadable);
        return;
    }
    // The picture is only shown here; nothing is written until save.
    still_->setImage(picture);
}

// The formats the camera offers, as a choice of size and frame rate.
void TfrmPz::chooseFormat() {
    if (!camera_)
        return;
    const QList<QCameraFormat> formats = camera_->cameraDevice().videoFormats();
    if (formats.isEmpty())
        return;
    QStringList names;
    for (const QCameraFormat& f : formats)
        names << QStringLiteral("%1 x %2, %3 帧/秒")
                     .arg(f.resolution().width())
                     .arg(f.resolution().height())
                     .arg(f.maxFrameRate());
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        this, QStringLiteral("视频格式设置"), QStringLiteral("视频格式："), names, 0, false, &ok);
    // The chosen text is mapped back to its format by position; if two formats print the same, the
    // first of them is taken.
    if (ok)
        camera_->setCameraFormat(formats.value(names.indexOf(chosen)));
}

void TfrmPz::save() {
    // Permission is checked before anything is written to disk.
    if (Outcome o = guards::mayOperateData(dm_.session()); !o) {
        prompt_.show(o);
        return;
    }
    const util::TextResult saved =
        photo_files::save(still_->image(), dm_.dataFolder(), baseName_, dm_.clock().now());
    // A failure text from photo_files::save is shown, and the dialog stays open.
    if (!saved.ok()) {
        prompt_.warning(saved.error);
        return;
    }
    savedPath_ = saved.value;
    dm_.session().lastPhotoPath = savedPath_;
    accept();
}

QString TfrmPz::take(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const QString& baseName) {
    // The dialog lives on the stack, so its destructor stops the camera before the path is
    // returned.
    TfrmPz form(dm, prompt, files, baseName, parent);
    execCentred(form, parent);
    return form.savedPath();
}
