#pragma once

#include "room_selection.h"

#include <QDialog>

class DateEdit;
class MoneyEdit;
class Prompt;
class QLineEdit;
class QPlainTextEdit;
class TDM;

// "订房登记": somebody reserves the room the room form is on.
class Tfrm_df : public QDialog {
    Q_OBJECT
public:
    Tfrm_df(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent = nullptr);
    // Shows the form modally; true when the reservation was written.
    static bool open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent);

private:
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    RoomContext room_;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    MoneyEdit* deposit_ = nullptr;
    DateEdit* date_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};
