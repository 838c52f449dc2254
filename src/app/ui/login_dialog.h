#pragma once

#include "login_service.h"

#include <QDialog>

class QLineEdit;
class Prompt;
class TDM;

// TLoadForm "系统登陆": stays open until a login succeeds or is cancelled.
class TLoadForm : public QDialog {
    Q_OBJECT
public:
    TLoadForm(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
    // The counters of the last attempt that reached the database.
    const HomeCounters& counters() const { return counters_; }

signals:
    void helpRequested(const QString& topic);

public slots:
    void accept() override;

private:
    TDM& dm_;
    Prompt& prompt_;
    QLineEdit* code_;
    QLineEdit* password_;
    HomeCounters counters_;
};
