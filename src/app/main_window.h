/*
 * Declares the main window; it keeps a reference to TDM, which must outlive it.
 */
#pragma once

#include <QMainWindow>

class TDM;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TDM& dm, QWidget* parent = nullptr);

private:
    TDM& dm_;
};
