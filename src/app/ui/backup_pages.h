#pragma once

#include "worker_page.h"

class FileDialogs;
class Prompt;
class TDM;

// "本期数据备份": who backs up and when; "确定" asks for the file and copies.
class BackupPage final : public WorkerPage {
    Q_OBJECT
public:
    BackupPage(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

private:
    void go() override;

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
};

// "本期数据恢复": "确定" asks for a backup file, checks it and puts it in the
// place of the database (on a server: the data every desk works on); then
// the program has to end.
class RestorePage final : public WorkerPage {
    Q_OBJECT
public:
    RestorePage(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

signals:
    void restored();

private:
    void go() override;
    void restoreOnServer(const QString& file);
    // A plain database file goes on only once the operator has seen its facts.
    bool confirmUnsealed(const QString& notice);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
};
