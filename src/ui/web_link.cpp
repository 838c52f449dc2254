/*
 * Builds a label whose one link opens the given address.
 */
#include "web_link.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

QLabel* makeWebLink(const QString& address, QWidget* parent) {
    auto* label =
        new QLabel(QStringLiteral("<a href=\"www\">%1</a>").arg(address.toHtmlEscaped()), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [address] { QDesktopServices::openUrl(QUrl::fromUserInput(address)); });
    return label;
}
