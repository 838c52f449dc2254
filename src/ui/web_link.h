#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label showing a web address that opens it with the desktop's browser.
QLabel* makeWebLink(const QString& address, QWidget* parent);
