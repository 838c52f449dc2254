#pragma once

class QDialog;
class QWidget;

// Shows a window modally at the size of its content (never beyond the
// screen), centred on the parent's screen, and returns when it is closed.
void execCentred(QDialog& dialog, QWidget* parent);
