#pragma once

#include <QtGlobal>
#include <functional>

class Prompt;
class QPushButton;
class QWidget;
class TDM;

// A "新增" button beside a box that chooses a base-data entry (a building, a
// room type, a payment method): it opens the base-data editor of `code` for
// an operator with the right that function needs, and hands the id of the
// entry saved there last to `added`, which is not called when none was.
QPushButton* makeEntryAddButton(TDM& dm, Prompt& prompt, QWidget* parent, int code,
                                std::function<void(qint64 id)> added);
