#pragma once

#include "checkin.h"
#include "field_set.h"
#include "room_selection.h"

#include <QDialog>
#include <QVariantMap>

class Prompt;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM;

// "客户入住登记": checks a client into the vacant room the room form is on.
// The tenancy being entered lives in the service's column map; every box
// left hands it to the check-in rules and shows the result.
class TfrmRz : public QDialog {
    Q_OBJECT
public:
    TfrmRz(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent = nullptr);
    // Shows the form modally; true when the check-in was confirmed.
    static bool open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent);

    const QVariantMap& tenancy() const { return tenancy_; }

private:
    QGroupBox* buildTenancyBox();
    QGroupBox* buildPaymentBox();
    QWidget* buildFeePanel();
    QWidget* buildEscalationPreview();
    QLineEdit* addMoney(const QString& column, const QString& objectName);
    QLineEdit* addNumber(const QString& column, const QString& objectName);
    void fillPaymentMethods(QComboBox* box);

    bool pull();
    void push();
    void whenLeft(QWidget* box, void (TfrmRz::*rule)());
    void datesLeft();
    void cycleLeft();
    void amountsLeft();
    void receivedLeft();
    void chooseClient();
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    tenancy::Checkin checkin_;
    QVariantMap tenancy_;
    FieldSet fields_;
    QLineEdit* payday_ = nullptr;
    QWidget* feePanel_ = nullptr;
    QWidget* escalation_ = nullptr;
    QLabel* before_ = nullptr;
    QLabel* after_ = nullptr;
    QLabel* stepDate_ = nullptr;
    QLabel* rents_ = nullptr;
    bool showing_ = false;
};
