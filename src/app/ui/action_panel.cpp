/*
 * Builds button panels. Tool buttons come first, then action buttons, laid out in a three-column
 * grid. Each action button calls dispatcher.dispatch with its action string and takes its caption
 * from functions::byAction, falling back to the action string itself. makeConsole, makeCorrections
 * and makeBrowser pass fixed action lists.
 */
#include "action_panel.h"

#include "dispatcher.h"
#include "function_codes.h"

#include <QGridLayout>
#include <QPushButton>

ActionPanel::ActionPanel(const QString& objectName, const QString& caption,
                         const QStringList& actions, Dispatcher& dispatcher, QWidget* parent,
                         const QList<PanelTool>& tools)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(12);
    grid->setContentsMargins(24, 24, 24, 24);
    // One counter covers both loops, so actions continue where the tools end: with two tools, the
    // first action goes to row 0, column 2 and the next to row 1, column 0.
    int i = 0;
    for (const PanelTool& tool : tools) {
        auto* b = new QPushButton(tool.caption, this);
        b->setObjectName(tool.objectName);
        b->setMinimumSize(150, 48);
        connect(b, &QPushButton::clicked, this, tool.run);
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    for (const QString& action : actions) {
        const FunctionEntry* e = functions::byAction(action);
        auto* b = new QPushButton(e ? e->caption : action, this);
        // Each action button is named "btn_" plus its action.
        b->setObjectName(QStringLiteral("btn_") + action);
        b->setMinimumSize(150, 48);
        // The dispatcher is captured by reference, so it must outlive the panel.
        connect(b, &QPushButton::clicked, this,
                [&dispatcher, action] { dispatcher.dispatch(action); });
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
}

ActionPanel* makeConsole(Dispatcher& d, QWidget* parent, const QList<PanelTool>& tools) {
    // The console alone takes extra tools from the caller, placed before its six actions.
    return new ActionPanel(QStringLiteral("frmKzt"), QStringLiteral("控制台"),
                           {"act_base_hx", "act_other_whtype", "act_qtsr_type", "act_sflx",
                            "act_start_system", "act_opr_edit"},
                           d, parent, tools);
}

ActionPanel* makeCorrections(Dispatcher& d, QWidget* parent) {
    return new ActionPanel(QStringLiteral("frmCwjz"), QStringLiteral("错误纠正"),
                           {"act_client_into", "act_sftf", "act_sf1"}, d, parent);
}

ActionPanel* makeBrowser(Dispatcher& d, QWidget* parent) {
    return new ActionPanel(QStringLiteral("frmQry1"), QStringLiteral("数据浏览"),
                           {"act_qry_cb", "act_qry_rz", "act_qry_money", "act_qry_tf", "act_fwsb"},
                           d, parent);
}
