/*
 * Moves values between a record and its editor widgets, choosing the conversion by each editor's
 * concrete type. load fills every editor and replaces every hidden value. values() reads the
 * editable fields back and layers them over the hidden values, so an editor's column wins over a
 * hidden value with the same name. Display fields are only ever filled, and password fields are
 * only read after the user has typed in them.
 */
#include "field_set.h"

#include "date_edit.h"
#include "money.h"
#include "number_edit.h"
#include "row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A box counts as keyed by id when its first item carries data; an empty box, or one whose items
// have no data, is matched by text.
bool keyedById(const QComboBox* box) {
    return box->count() > 0 && box->itemData(0).isValid();
}

} // namespace

void FieldSet::add(const QString& column, QWidget* editor) {
    fields_.append({column, editor, Mode::Edit});
}

void FieldSet::addPassword(const QString& column, QWidget* editor) {
    fields_.append({column, editor, Mode::Password});
}

void FieldSet::addDisplay(const QString& column, QWidget* editor) {
    fields_.append({column, editor, Mode::Display});
}

QWidget* FieldSet::editor(const QString& column) const {
    for (const Field& f : fields_)
        if (f.column == column)
            return f.editor;
    return nullptr;
}

void FieldSet::show(const Field& f, const QVariant& value) {
    QWidget* w = f.editor;
    if (!w)
        return;
    // The password box is emptied and its modified flag reset, and the value only becomes
    // placeholder text, so values() skips the box until the user types.
    if (f.mode == Mode::Password) {
        auto* line = qobject_cast<QLineEdit*>(w);
        line->clear();
        line->setModified(false);
        // Only whether a password is set is known here, never the password.
        line->setPlaceholderText(value.toString());
    } else if (auto* money = qobject_cast<MoneyEdit*>(w)) {
        // A value that already holds Money is taken as it is; any other value is read as yuan
        // through a double.
        money->setMoney(value.metaType() == QMetaType::fromType<Money>()
                            ? value.value<Money>()
                            : Money::fromYuan(value.toDouble()));
    } else if (auto* date = qobject_cast<DateEdit*>(w)) {
        date->setValue(value.metaType().id() == QMetaType::QDate ? value.toDate()
                                                                 : Row::parseDate(value));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(value.toString());
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // findData and findText return -1 when nothing matches, which leaves the box with no
        // current item.
        box->setCurrentIndex(keyedById(box) ? box->findData(value.toLongLong())
                                            : box->findText(value.toString()));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(value.toBool());
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(value.toString());
    }
}

QVariant FieldSet::read(const Field& f) const {
    QWidget* w = f.editor;
    if (auto* money = qobject_cast<MoneyEdit*>(w))
        return QVariant::fromValue(money->money());
    if (auto* date = qobject_cast<DateEdit*>(w))
        return date->value();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return keyedById(box) ? box->currentData() : QVariant(box->currentText());
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    return {};
}

// Columns missing from the row are left out of the map, so the other overload's lookup gives those
// editors an empty value; hidden columns the row lacks are set to an invalid value.
void FieldSet::load(const Row& row) {
    QVariantMap values;
    for (const Field& f : fields_)
        if (row.has(f.column))
            values.insert(f.column, row.value(f.column));
    for (auto it = hidden_.cbegin(); it != hidden_.cend(); ++it)
        values.insert(it.key(), row.has(it.key()) ? row.value(it.key()) : QVariant());
    load(values);
}

void FieldSet::load(const QVariantMap& values) {
    for (const Field& f : fields_)
        show(f, values.value(f.column));
    for (auto it = hidden_.begin(); it != hidden_.end(); ++it)
        it.value() = values.value(it.key());
}

void FieldSet::clear() {
    load(QVariantMap());
}

QVariantMap FieldSet::values() const {
    QVariantMap out = hidden_;
    for (const Field& f : fields_) {
        if (!f.editor || f.mode == Mode::Display)
            continue;
        // An untouched password box adds no entry, so the returned map has no key for that column.
        if (f.mode == Mode::Password && !qobject_cast<QLineEdit*>(f.editor.data())->isModified())
            continue;
        out.insert(f.column, read(f));
    }
    return out;
}
