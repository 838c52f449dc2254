#pragma once

#include <QDialog>

// TfrmWelcome "关于...".
class TfrmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWelcome(QWidget* parent = nullptr);
};
