#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class FileDialogs;
class Prompt;
class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;
class StillPicture;
class TDM;

// "拍照": takes a tenant's picture with the first camera (or from a picture
// file) and saves it as image/<base>_<stamp>.jpg in the data folder.
class TfrmPz : public QDialog {
    Q_OBJECT
public:
    TfrmPz(TDM& dm, Prompt& prompt, FileDialogs& files, QString baseName,
           QWidget* parent = nullptr);
    ~TfrmPz() override;

    // Shows the window modally. Returns the path of the picture saved, empty
    // when none was; the session's last photo path says the same.
    static QString take(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                        const QString& baseName);

    const QString& savedPath() const { return savedPath_; }
    bool hasCamera() const { return camera_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildButtons();
    void startCamera();
    void stopCamera();
    void grab();
    void chooseFile();
    void chooseFormat();
    void save();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    QString baseName_;
    QString savedPath_;
    bool started_ = false;
    QVideoWidget* preview_ = nullptr;
    StillPicture* still_ = nullptr;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QImageCapture> capture_;
};
