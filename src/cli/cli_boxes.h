#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

struct CliRun;

// Options that stand for the input boxes of a window: an option fills the
// column of its box with the value read the way the box reads it.
enum class BoxInput {
    Text,
    Money,  // an amount box: whole fen, too large refused
    Number, // a number box
    Date,   // yyyy-MM-dd
    Choice, // a drop-down list: one of `choices`
};

struct Box {
    QString option;
    QString column;
    BoxInput input = BoxInput::Text;
    QStringList choices{};
};

// Puts the value of every option given into `values`, in the order of the
// boxes. The refusal of the first value a box would not take, else empty.
QString fillBoxes(const CliRun& run, const std::vector<Box>& boxes, QVariantMap& values);

// The columns of the boxes, in order.
QStringList boxColumns(const std::vector<Box>& boxes);

// The help lines of a command with sub-commands, and the refusal of an
// unknown one.
int unknownAction(CliRun& run, const QString& usage);
