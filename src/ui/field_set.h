#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class Row;

// The input box of a record: which editor shows which column. Editors are
// read and written by their kind (line edit, amount, date, memo, combo box
// keyed by id or by text, check box); values without an editor (a chosen
// room's id) ride along as hidden values.
class FieldSet {
public:
    // A combo box holding record ids as item data is read by id, else by text.
    void add(const QString& column, QWidget* editor);
    // A password box: read only when the user changed it; never filled.
    void addPassword(const QString& column, QWidget* editor);
    // Shown, never saved (the auditor).
    void addDisplay(const QString& column, QWidget* editor);
    void setHidden(const QString& column, const QVariant& value) { hidden_[column] = value; }

    QWidget* editor(const QString& column) const;
    // Fills every editor from the row (a missing column empties it).
    void load(const Row& row);
    void load(const QVariantMap& values);
    void clear();
    // The columns of every editor but the display-only ones, and the hidden values.
    QVariantMap values() const;

private:
    enum class Mode { Edit, Password, Display };
    struct Field {
        QString column;
        QPointer<QWidget> editor;
        Mode mode = Mode::Edit;
    };
    void show(const Field& f, const QVariant& value);
    QVariant read(const Field& f) const;

    QList<Field> fields_;
    QVariantMap hidden_;
};
