#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class RecordForm;

using ButtonTable = QHash<QString, QPushButton*>;

// A window's push button: found by its object name, kept in the window's
// table, and never the default button (Enter moves between fields).
QPushButton* makeFormButton(QWidget* parent, ButtonTable& buttons, const QString& name,
                            const QString& caption);

// One entry of a window's button row. Browse entries work in browse mode,
// the others (保存, 取消) in edit mode.
struct FormAction {
    QString name;
    QString caption;
    std::function<void()> run;
    bool browse = true;
};

// Adds the buttons to the row in their order, each registered with the form.
void addFormButtons(QHBoxLayout& row, QWidget* window, RecordForm& form, ButtonTable& buttons,
                    const std::vector<FormAction>& actions);

// The "查看帮助" link that ends a button row.
QLabel* makeHelpLink(QWidget* parent, std::function<void()> showHelp);

// The buttons left-aligned in their order, each registered with the form,
// and the help link at the right end when there is help to show.
QWidget* buildActionRow(QWidget* window, RecordForm& form, ButtonTable& buttons,
                        const std::vector<FormAction>& actions,
                        std::function<void()> showHelp = {});

// One entry of a grid's popup menu, found by its object name.
struct MenuEntry {
    const char* name;
    const char* caption;
    std::function<void()> run;
};

// The popup menu ("popupMenu") of a window's grid with its entries in order.
QMenu* buildPopupMenu(QWidget* window, std::initializer_list<MenuEntry> entries);
