/*
 * Builds a two-pane help dialog whose list rows match help::topics() by index, and choosing a row
 * renders that topic's title and HTML in the browser. showTopic resolves a key through
 * help::topic, finds that entry by address and selects its row. showHelp keeps one window at a
 * time and reuses it only for the same parent.
 */
#include "help_window.h"

#include "help_topics.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QTextBrowser>

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    auto* layout = new QHBoxLayout(this);
    contents_ = new QListWidget(this);
    contents_->setObjectName(QStringLiteral("lstContents"));
    contents_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 4px 6px; }"));
    for (const HelpTopic& t : help::topics())
        contents_->addItem(t.title);
    // The list is fixed at the width of its widest title plus a margin, so it does not stretch
    // with the window.
    contents_->setFixedWidth(contents_->sizeHintForColumn(0) + 28);
    page_ = new QTextBrowser(this);
    page_->setObjectName(QStringLiteral("txtPage"));
    // Clicked links are not followed, so the page stays as it is.
    page_->setOpenLinks(false);
    layout->addWidget(contents_);
    layout->addWidget(page_, 1);
    connect(contents_, &QListWidget::currentRowChanged, this, &HelpWindow::showRow);
    resize(860, 580);
    // The start page is shown at once, so the window never opens blank.
    showTopic(help::kStart);
}

void HelpWindow::showTopic(const QString& key) {
    const HelpTopic& wanted = help::topic(key);
    const auto& all = help::topics();
    // Matched by address because topic returns a reference into topics(); e.g. an unknown key
    // gives &all[0] and selects row 0.
    for (size_t i = 0; i < all.size(); ++i)
        if (&all[i] == &wanted)
            contents_->setCurrentRow(static_cast<int>(i));
    // setCurrentRow emits nothing when the row is already current, so the page is shown here as
    // well.
    showRow(contents_->currentRow());
}

QString HelpWindow::currentTopic() const {
    const int row = contents_->currentRow();
    const auto& all = help::topics();
    return row >= 0 && row < static_cast<int>(all.size()) ? all[static_cast<size_t>(row)].key
                                                          : QString();
}

void HelpWindow::showRow(int row) {
    const auto& all = help::topics();
    if (row < 0 || row >= static_cast<int>(all.size()))
        return;
    const HelpTopic& t = all[static_cast<size_t>(row)];
    // The title is escaped; the page body is inserted as HTML.
    page_->setHtml(QStringLiteral("<h2>%1</h2>%2").arg(t.title.toHtmlEscaped(), t.html));
}

HelpWindow* showHelp(QWidget* parent, const QString& topic) {
    static QPointer<HelpWindow> open;
    // A window made for another parent is closed, which deletes it because of WA_DeleteOnClose,
    // and a new one is made for this parent.
    if (!open || open->parentWidget() != parent) {
        if (open)
            open->close();
        open = new HelpWindow(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->showTopic(topic);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}
