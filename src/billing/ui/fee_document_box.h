#pragma once

#include "money.h"

#include <QGroupBox>
#include <QList>
#include <optional>

class FieldSet;
class MoneyEdit;
class Prompt;
class QGridLayout;
class QPushButton;
class TDM;

// The entry box of a supplementary fee document: the room and its tenant,
// the deposits, rent, utilities, fees and late fee, the balance carried in,
// the amount received and the balance left. While a new document is typed,
// leaving an item proposes the whole amount due as received, and leaving the
// received amount shows what stays owing.
class FeeDocumentBox final : public QGroupBox {
    Q_OBJECT
public:
    FeeDocumentBox(TDM& dm, FieldSet& fields, Prompt& prompt, QWidget* parent);

    void setNewDocument(bool isNew) { isNew_ = isNew; }
    // "选": beside the room box; hidden where the room is given.
    QPushButton* pickButton() const { return pick_; }
    QWidget* firstItem() const;
    // Saves the document as typed (id 0: a new one) and returns its id; none
    // after a refusal, which it shows. When another desk moved the room's
    // balance meanwhile, it shows the new balance and saves with it once the
    // operator confirms.
    std::optional<qint64> save(qint64 id);

private:
    MoneyEdit* money(const QString& column, const QString& label, bool item);
    void add(const QString& column, const QString& label, QWidget* editor);
    Money due() const;
    void itemLeft();
    void receivedLeft();
    void showBalanceCarried(Money balance);

    TDM& dm_;
    FieldSet& fields_;
    Prompt& prompt_;
    QGridLayout* grid_;
    QList<MoneyEdit*> items_;
    MoneyEdit* previous_ = nullptr;
    MoneyEdit* received_ = nullptr;
    MoneyEdit* balance_ = nullptr;
    QPushButton* pick_ = nullptr;
    int cell_ = 0;
    bool isNew_ = false;
};
