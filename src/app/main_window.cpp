/*
 * Sets the main window's title, adds a permanent status-bar label with the server ip from dm's
 * login settings, and sets a starting size of 1280 by 720.
 */
#include "main_window.h"

#include "tdm.h"

#include <QLabel>
#include <QStatusBar>

TfrmMain::TfrmMain(TDM& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("栾栖舍租房管理系统(澄岭版)"));
    auto* server = new QLabel(QStringLiteral("服务器：") + dm_.settings().login.ip, this);
    statusBar()->addPermanentWidget(server);
    resize(1280, 720);
}
