#include "search_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchStrip::SearchStrip(QWidget* parent)
    : QGroupBox(QStringLiteral("快速定位"), parent), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("searchBox"));
}

void SearchStrip::addLabelled(const QString& label, QWidget* field) {
    row_->addWidget(new QLabel(label, this));
    row_->addWidget(field);
}

QLineEdit* SearchStrip::addEdit(const QString& label, const QString& objectName,
                                const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(110);
    addLabelled(label, edit);
    return edit;
}

QPushButton* SearchStrip::addButton(const QString& caption, const QString& objectName) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    row_->addWidget(button);
    return button;
}

void SearchStrip::finish() {
    row_->addStretch(1);
}
