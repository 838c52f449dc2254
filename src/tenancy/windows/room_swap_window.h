#pragma once

#include "room_selection.h"
#include "room_swap.h"

#include <QDialog>

class NumberEdit;
class Prompt;
class QLineEdit;
class QPlainTextEdit;
class TDM;

// "平行换房处理": the tenant of the room the room form is on moves to another
// vacant room, keeping deposits and paid-up date; nothing is charged.
class TfrmHf1 : public QDialog {
    Q_OBJECT
public:
    TfrmHf1(TDM& dm, Prompt& prompt, const tenancy::SwapDraft& draft, QWidget* parent = nullptr);
    // Shows the form modally for the room; true when the swap was made.
    static bool open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent);

    const tenancy::SwapDraft& draft() const { return draft_; }

private:
    QWidget* buildOldRoom();
    QWidget* buildNewRoom();
    void chooseRoom();
    void showReadings();
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    tenancy::RoomSwap swap_;
    tenancy::SwapDraft draft_;
    QLineEdit* newRoom_ = nullptr;
    NumberEdit* readings_[4] = {};
    QPlainTextEdit* memo_ = nullptr;
};
