#pragma once

#include "notice_run.h"

#include <QDialog>

class Prompt;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SmsAccountBox;
class TDM;

// "发送短信": one text, with the signature appended, to one number (the
// receivable table hands over the tenant's phone).
class TfrmDx_one final : public QDialog {
    Q_OBJECT
public:
    TfrmDx_one(TDM& dm, Prompt& prompt, const QString& mobile, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, const QString& mobile, QWidget* parent);

    void setSender(NoticeRun::Sender sender) { sender_ = std::move(sender); }
    void send();

protected:
    void reject() override;

private:
    void finished(bool accepted, const QString& reply);

    TDM& dm_;
    Prompt& prompt_;
    QString mobile_;
    SmsAccountBox* account_;
    QPlainTextEdit* memo_;
    QPushButton* send_;
    NoticeRun* run_;
    NoticeRun::Sender sender_;
    bool accepted_ = false;
    QString reply_;
};
