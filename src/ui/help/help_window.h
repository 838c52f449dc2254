#pragma once

#include <QDialog>

class QListWidget;
class QTextBrowser;

// The help window: the contents on the left, the page on the right.
class HelpWindow final : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the page of the key; the first page for an unknown key.
    void showTopic(const QString& key);
    QString currentTopic() const;

private:
    void showRow(int row);

    QListWidget* contents_;
    QTextBrowser* page_;
};

// Opens the help window at the page of the topic, or brings the one already
// open for this parent forward at that page. It does not block its parent.
HelpWindow* showHelp(QWidget* parent, const QString& topic);
