#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

// The drop-down under a search box: the entries the filter keeps for what is
// typed; choosing one copies it into the box.
class ListCompleter final : public QObject {
    Q_OBJECT
public:
    using Filter = std::function<QStringList(const QStringList& entries, const QString& typed)>;
    ListCompleter(QLineEdit* edit, QStringList entries, Filter filter);

    // Room codes containing the typed text.
    static ListCompleter* containing(QLineEdit* edit, QStringList entries);
    // Names whose leading characters have the typed pinyin initials.
    static ListCompleter* byInitials(QLineEdit* edit, QStringList entries);

    void setEntries(QStringList entries) { entries_ = std::move(entries); }
    QCompleter* completer() const { return completer_; }

private:
    void update(const QString& typed);

    QLineEdit* edit_;
    QStringList entries_;
    Filter filter_;
    QStringListModel* model_;
    QCompleter* completer_;
};
