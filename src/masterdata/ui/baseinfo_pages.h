#pragma once

#include "grid_column.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one page of the generic editor shows: the input box fields in order,
// the grid columns and footer, the quick search and the page's own buttons.
namespace baseinfo_pages {

enum class FieldKind {
    Text,
    Room,    // read-only, filled by the "选" button
    Display, // read-only, never saved
    Money,
    Date,
    Memo,
    Type,   // a record of typeFlag, shown by its name, kept by id
    Choice, // one of choices
    Password,
    Right, // a check box of the operator's rights
};

struct Field {
    QString label = {};
    QString column = {};
    FieldKind kind = FieldKind::Text;
    int typeFlag = 0;
    QStringList choices = {};
};

enum class Search { None, Reservation, Income, Expense };

struct Button {
    QString name; // objectName
    QString caption;
};

struct Page {
    QString inputTitle;
    QList<Field> fields;
    QList<GridColumn> columns;
    QString countLabel = QStringLiteral("记录数：");
    bool amountSum = false;
    QString note;
    Search search = Search::None;
    QList<Button> buttons;
    QString focusOnAdd; // the column whose editor takes the focus
};

Page page(int code);

} // namespace baseinfo_pages
