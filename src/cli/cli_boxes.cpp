/*
 * Turns command-line options into column values, reading each one the way a window's input box
 * would. fillBoxes walks the boxes in order and hands each given option to readBox according to
 * its input kind. It stops at the first refusal, so values may already hold the columns of earlier
 * boxes when it returns.
 */
#include "cli_boxes.h"

#include "cli_support.h"
#include "guards.h"
#include "money.h"

#include <QDate>

namespace {

// The result of reading one box: a value, or a non-empty refusal.
struct Read {
    QVariant value;
    QString refusal;
};

Read readBox(const Box& box, const QString& text) {
    switch (box.input) {
    case BoxInput::Text:
        return {text, {}};
    case BoxInput::Money: {
        const std::optional<Money> m = Money::parse(text);
        // Blank text is refused even if Money::parse would accept it, so an amount box never turns
        // empty input into zero.
        if (!m || text.trimmed().isEmpty())
            return {{}, guards::kNotANumber};
        return {QVariant::fromValue(*m), {}};
    }
    case BoxInput::Number: {
        bool ok = false;
        // Trimmed before conversion, so " 12.5 " gives 12.5.
        const double n = text.trimmed().toDouble(&ok);
        if (!ok)
            return {{}, guards::kNotANumber};
        return {n, {}};
    }
    case BoxInput::Date: {
        // Not trimmed, so a date with surrounding spaces is refused.
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return {{}, QStringLiteral("日期格式不正确,请输入yyyy-MM-dd: ") + text};
        return {d, {}};
    }
    case BoxInput::Choice:
        // Matched exactly against the list, with no trimming.
        if (!box.choices.contains(text))
            return {{},
                    QStringLiteral("%1 不正确: %2 (可选: %3)")
                        .arg(box.option, text, box.choices.join(QLatin1Char('/')))};
        return {text, {}};
    }
    return {};
}

} // namespace

QString fillBoxes(const CliRun& run, const std::vector<Box>& boxes, QVariantMap& values) {
    for (const Box& box : boxes) {
        // A box whose option is not given leaves its column untouched, so defaults already in
        // values remain.
        if (!run.has(box.option))
            continue;
        const Read read = readBox(box, run.option(box.option));
        if (!read.refusal.isEmpty())
            return read.refusal;
        values.insert(box.column, read.value);
    }
    return {};
}

QStringList boxColumns(const std::vector<Box>& boxes) {
    QStringList columns;
    for (const Box& box : boxes)
        columns << box.column;
    return columns;
}

int unknownAction(CliRun& run, const QString& usage) {
    run.err << "未知操作: " << run.args.value(1) << "\n" << usage << "\n";
    return 1;
}
