#pragma once

#include "settlement.h"

#include <QWidget>
#include <array>

class NumberEdit;
class Prompt;
class QCheckBox;
class QLabel;
class QLineEdit;
class Row;
struct FieldNames;

// The four meters of a bill as the operator reads them: previous reading
// shown, current reading typed, and for a replaced meter ("换表") the usage
// typed instead, its box shown only while the meter is marked replaced.
class MeterBoxes final : public QWidget {
    Q_OBJECT
public:
    MeterBoxes(Prompt& prompt, const FieldNames& names, QWidget* parent = nullptr);

    // The readings, replaced switches and typed usages of the bill.
    void load(const Row& bill);
    void clear();
    settlement::Readings readings() const;
    // False while a box holds something that is no number.
    bool holdNumbers() const;
    // After a save or a cancel the usage boxes go out of sight again.
    void hideUsages();
    QWidget* firstReading() const;

signals:
    // The operator typed a reading or usage, or marked a meter replaced.
    void readingsChanged();

private:
    struct Meter {
        NumberEdit* current = nullptr;
        QLineEdit* previous = nullptr;
        QCheckBox* replaced = nullptr;
        QLabel* usageLabel = nullptr;
        NumberEdit* usage = nullptr;
    };
    void showUsage(Meter& meter, bool shown);

    std::array<Meter, 4> meters_{};
};
