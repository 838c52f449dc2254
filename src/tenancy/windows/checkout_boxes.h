#pragma once

#include "session.h"

#include <QString>

class Database;
class Prompt;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// What the check-out windows share: boxes, their layout and checks, and
// the function code a window runs under.
namespace checkout_boxes {

// A grey box showing a value the window does not let the user change.
QLineEdit* display(QWidget* parent, const QString& objectName, const QString& text = {});

// "收费方式": the payment methods (baseinfo flag 305) by code, keyed by id;
// nothing chosen at first.
QComboBox* paymentMethods(Database& db, QWidget* parent, const QString& objectName);

// Label and box in one of the two label-and-box pairs of a grid row.
void placeInPairs(QGridLayout* grid, int cell, const QString& label, QWidget* box);

// Empty amount boxes of the window become "0"; the first that holds no
// amount shows its message and takes the focus (false).
bool amountsAreNumbers(QWidget& window, Prompt& prompt);

} // namespace checkout_boxes
