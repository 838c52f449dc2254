/*
 * Builds a window's button row and its grid's popup menu from plain lists of entries.
 * buildActionRow puts a margin-free horizontal layout on a new bar widget and passes it to
 * addFormButtons. That function makes each button through makeFormButton, which records it by name
 * in the caller's ButtonTable, and registers it with the RecordForm as a browse or an input
 * control. The row then gets a stretch and, when help is given, the help link at its right end.
 * buildPopupMenu does the same for menu actions and connects each one's triggered signal to its
 * callback, using the window as the context object.
 */
#include "action_row.h"

#include "record_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

QPushButton* makeFormButton(QWidget* parent, ButtonTable& buttons, const QString& name,
                            const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons.insert(name, b);
    return b;
}

QLabel* makeHelpLink(QWidget* parent, std::function<void()> showHelp) {
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">查看帮助</a>"), parent);
    help->setObjectName(QStringLiteral("lblHelp"));
    // The callback is moved into the lambda, and the link's href is not looked at, so activating
    // any link in the label runs it.
    QObject::connect(help, &QLabel::linkActivated, parent, [run = std::move(showHelp)] { run(); });
    return help;
}

void addFormButtons(QHBoxLayout& row, QWidget* window, RecordForm& form, ButtonTable& buttons,
                    const std::vector<FormAction>& actions) {
    for (const FormAction& a : actions) {
        QPushButton* b = makeFormButton(window, buttons, a.name, a.caption);
        // An entry without a callback still gets a button and a place in the row; clicking it does
        // nothing.
        if (a.run)
            QObject::connect(b, &QPushButton::clicked, window, a.run);
        row.addWidget(b);
        if (a.browse)
            form.addBrowse(b);
        else
            form.addInput(b);
    }
}

QWidget* buildActionRow(QWidget* window, RecordForm& form, ButtonTable& buttons,
                        const std::vector<FormAction>& actions, std::function<void()> showHelp) {
    auto* bar = new QWidget(window);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    addFormButtons(*row, window, form, buttons, actions);
    row->addStretch(1);
    if (showHelp)
        row->addWidget(makeHelpLink(bar, std::move(showHelp)));
    return bar;
}

QMenu* buildPopupMenu(QWidget* window, std::initializer_list<MenuEntry> entries) {
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("popupMenu"));
    for (const MenuEntry& e : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(e.caption));
        action->setObjectName(QLatin1String(e.name));
        QObject::connect(action, &QAction::triggered, window, e.run);
    }
    return menu;
}
