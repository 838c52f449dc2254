#pragma once

#include "checkout.h"
#include "checkout_meter_window.h"

#include <QDialog>
#include <functional>

class DateEdit;
class FileDialogs;
class MoneyEdit;
class Prompt;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class TDM;

// "退房处理": settles the tenant's account out of the deposits after the
// final readings, writes the check-out and prints the statement.
class TfrmSfTf final : public QDialog {
    Q_OBJECT
public:
    // Opens the collection window for a room; empty while there is none.
    using CollectionOpener = std::function<void(const QString& roomCode)>;

    TfrmSfTf(TDM& dm, Prompt& prompt, FileDialogs& files, tenancy::CheckoutBasis basis,
             const TfrmTf_sub::Entry& meters, CollectionOpener collect = {},
             QWidget* parent = nullptr);

    // The refund as the boxes stand.
    Money refund() const;
    // The check-out written; 0 until confirmed.
    qint64 checkoutId() const { return checkoutId_; }

    // The room form's "退房": the meter form first, then this form.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     const tenancy::CheckoutRoom& room, CollectionOpener collect = {});

private:
    QWidget* buildAccount();
    QWidget* buildIncome();
    QWidget* buildBottom();
    MoneyEdit* amountBox(const QString& objectName, Money value);
    void recompute();
    tenancy::CheckoutRequest request() const;
    void confirm();
    // Another desk moved the room's balance: the form settles against the new one.
    void takeBalance(Money balance);
    void openCollection();
    void print();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    tenancy::CheckoutBasis basis_;
    TfrmTf_sub::Entry meters_;
    CollectionOpener collect_;
    std::array<MoneyEdit*, 4> deposits_{};
    std::array<MoneyEdit*, 4> charges_{};
    std::array<MoneyEdit*, 8> fees_{};
    MoneyEdit* rentDue_ = nullptr;
    MoneyEdit* penalty_ = nullptr;
    QLineEdit* refund_ = nullptr;
    QLineEdit* balance_ = nullptr;
    QComboBox* method_ = nullptr;
    DateEdit* date_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    bool depositsChanged_ = false;
    qint64 checkoutId_ = 0;
};
