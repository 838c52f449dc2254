/*
 * Builds the about dialog from top to bottom: an enlarged bold title, fixed text, a link built
 * from www when one is given, and an OK button that accepts.
 */
#include "about_box.h"

#include "web_link.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWelcome::TfrmWelcome(const QString& www, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("关于..."));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("栾栖舍(澄岭版)V2021.10"), this);
    QFont f = name->font();
    // Six points larger than the label's default font size.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* text = new QLabel(QStringLiteral("租房管理系统：房间、租户、入住退房、押金、\n"
                                           "水电抄表、收租收据、财务流水与报表。\n\n"
                                           "技术支持：请联系您的软件供应商。"),
                            this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // Whitespace-only www counts as none, and the link is built from the trimmed address.
    if (!www.trimmed().isEmpty()) {
        QLabel* web = makeWebLink(www.trimmed(), this);
        // The object name lets code find the link label by name.
        web->setObjectName(QStringLiteral("lblWww"));
        web->setAlignment(Qt::AlignCenter);
        layout->addWidget(web);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}
