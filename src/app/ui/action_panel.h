#pragma once

#include <QDialog>
#include <QStringList>

class Dispatcher;

// A window of buttons that each dispatch one action: the console, the
// corrections window and the data browser.
class ActionPanel : public QDialog {
    Q_OBJECT
public:
    ActionPanel(const QString& objectName, const QString& caption, const QStringList& actions,
                Dispatcher& dispatcher, QWidget* parent = nullptr);
};

// The three panels of the main window.
ActionPanel* makeConsole(Dispatcher& d, QWidget* parent);     // TfrmKzt "控制台"
ActionPanel* makeCorrections(Dispatcher& d, QWidget* parent); // TfrmCwjz "错误纠正"
ActionPanel* makeBrowser(Dispatcher& d, QWidget* parent);     // TfrmQry1 "数据浏览"
