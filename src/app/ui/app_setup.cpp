#include "app_setup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* installQtChineseTranslation(QApplication& app) {
    // The program is Chinese whatever the system's locale, so the language is fixed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QApplication::installTranslator(translator);
    return translator;
}

void configureApplication(QApplication& app) {
    // No display name: the window system would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("luanqishe"));
    // Without a pinned family Qt may pick Japanese glyph shapes for Chinese text.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    installQtChineseTranslation(app);
}
