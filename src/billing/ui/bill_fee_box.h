#pragma once

#include "grid_column.h"

#include <QGroupBox>
#include <QHash>
#include <QList>

class Clock;
class FieldSet;
class MoneyEdit;
class Prompt;
class QGridLayout;
class QLineEdit;
struct FieldNames;

// The fee box of a bill as the collection and the correction windows show it:
// rent, the eight fees and the four meter charges as amount boxes (labels from
// fields.ini), the shared charges, late fee and usages beside them; each
// window adds its own rows. Every box is registered in the window's FieldSet.
class BillFeeBox final : public QGroupBox {
    Q_OBJECT
public:
    BillFeeBox(const QString& title, FieldSet& fields, Prompt& prompt, const Clock& clock,
               const FieldNames& names, QWidget* parent);

    MoneyEdit* addAmount(const QString& column, const QString& label);
    QLineEdit* addDisplay(const QString& column, const QString& label, bool money);
    void addDate(const QString& column, const QString& label);
    // A box of its own kind (a combo box, a number box) in the next cell.
    void addEditor(const QString& column, const QString& label, QWidget* editor);
    // The last row, across the box.
    void addWide(const QString& column, const QString& label, QWidget* editor);
    // The rent, fee and meter amount boxes, by column.
    const QHash<QString, MoneyEdit*>& amounts() const { return amounts_; }

signals:
    // An amount box was left holding a number.
    void amountLeft();

private:
    void place(const QString& label, QWidget* editor);

    FieldSet& fields_;
    Prompt& prompt_;
    const Clock& clock_;
    QGridLayout* grid_;
    QHash<QString, MoneyEdit*> amounts_;
    int cell_ = 0;
};

// The grid columns of the eight fees and the four meter charges, captioned as
// the box labels them.
QList<GridColumn> billFeeColumns(const FieldNames& names);
