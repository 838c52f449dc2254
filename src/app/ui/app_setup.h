#pragma once

class QApplication;
class QTranslator;

// Names, font and language of the program, set once before the first window.
// Window titles stay exactly their own texts (no application name appended),
// and Qt's own dialogs and buttons speak Chinese.
void configureApplication(QApplication& app);

// Loads Qt's Chinese translation (owned by the application); null when it is not installed.
QTranslator* installQtChineseTranslation(QApplication& app);
