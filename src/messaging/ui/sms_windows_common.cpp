/*
 * Shared pieces of the SMS windows: the paths of their ini files in the data folder, a plain
 * button, and the row that puts an account box beside a column of action buttons with a help link
 * under them.
 */
#include "sms_windows_common.h"

#include "help_topics.h"
#include "help_window.h"
#include "sms_account_box.h"
#include "tdm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

QString bulkAccountIni(const TDM& dm) {
    return dm.filePath(QStringLiteral("hqmrb_mf_dx.ini"));
}

QString singleAccountIni(const TDM& dm) {
    return dm.filePath(QStringLiteral("dx.ini"));
}

QPushButton* smsButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without autoDefault, pressing Enter in a dialog does not click a button merely because it
    // has focus.
    b->setAutoDefault(false);
    return b;
}

QList<QPushButton*> addAccountRow(QBoxLayout* into, QWidget* parent, SmsAccountBox* account,
                                  std::initializer_list<SmsAction> actions) {
    auto* row = new QHBoxLayout;
    row->addWidget(account);
    auto* column = new QVBoxLayout;
    QList<QPushButton*> buttons;
    for (const SmsAction& a : actions) {
        QPushButton* b = smsButton(parent, a.name, QString::fromUtf8(a.caption));
        // parent is the context object, so the connection is dropped when the window is destroyed.
        QObject::connect(b, &QPushButton::clicked, parent, a.run);
        column->addWidget(b);
        buttons << b;
    }
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">查看帮助</a>"), parent);
    help->setObjectName(QStringLiteral("lblHelp"));
    QObject::connect(help, &QLabel::linkActivated, parent,
                     [parent] { showHelp(parent, help::kSms); });
    column->addWidget(help);
    column->addStretch();
    row->addLayout(column);
    // The trailing stretch keeps the account box and the buttons on the left of a wide window.
    row->addStretch(1);
    into->addLayout(row);
    return buttons;
}
