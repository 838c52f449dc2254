#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class Dispatcher;

// A button of a panel that runs a tool of its own instead of an action.
struct PanelTool {
    QString objectName;
    QString caption;
    std::function<void()> run;
};

// A window of buttons that each dispatch one action: the console, the
// corrections window and the data browser. Tools come before the actions.
class ActionPanel : public QDialog {
    Q_OBJECT
public:
    ActionPanel(const QString& objectName, const QString& caption, const QStringList& actions,
                Dispatcher& dispatcher, QWidget* parent = nullptr,
                const QList<PanelTool>& tools = {});
};

// The three panels of the main window.
ActionPanel* makeConsole(Dispatcher& d, QWidget* parent,
                         const QList<PanelTool>& tools = {}); // TfrmKzt "控制台"
ActionPanel* makeCorrections(Dispatcher& d, QWidget* parent); // TfrmCwjz "错误纠正"
ActionPanel* makeBrowser(Dispatcher& d, QWidget* parent);     // TfrmQry1 "数据浏览"
