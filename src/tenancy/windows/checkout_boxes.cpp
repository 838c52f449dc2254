/*
 * Builds the boxes the check-out windows share and checks them before a save: read-only displays,
 * a payment-method list filled from baseinfo, a grid placement of two label-and-box pairs per row,
 * and a pass over every money box of a window.
 */
#include "checkout_boxes.h"

#include "database.h"
#include "function_codes.h"
#include "number_edit.h"
#include "prompt.h"
#include "read_only_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace checkout_boxes {

QLineEdit* display(QWidget* parent, const QString& objectName, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(objectName);
    makeReadOnlyBox(box);
    return box;
}

QComboBox* paymentMethods(Database& db, QWidget* parent, const QString& objectName) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (const Row& r :
         db.select(QStringLiteral("select id,code from baseinfo where flag=305 order by id")))
        box->addItem(r.text(1), r.integer(0));
    box->setCurrentIndex(-1);
    return box;
}

void placeInPairs(QGridLayout* grid, int cell, const QString& label, QWidget* box) {
    // Cells fill a row left pair first, then right pair; e.g. cell 5 lands in row 2 with its label
    // at column 2 and its box at column 3.
    const int row = cell / 2;
    const int column = (cell % 2) * 2;
    grid->addWidget(new QLabel(label, box->parentWidget()), row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
}

bool amountsAreNumbers(QWidget& window, Prompt& prompt) {
    for (MoneyEdit* box : window.findChildren<MoneyEdit*>()) {
        // A blank box counts as zero instead of failing the check, and it visibly shows that zero
        // afterwards.
        if (box->text().trimmed().isEmpty())
            box->setText(QStringLiteral("0"));
        if (const Outcome o = box->validity(); !o) {
            prompt.warning(o.message);
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

} // namespace checkout_boxes
