#pragma once

#include "file_dialogs.h"
#include "script_failures.h"

#include <QList>
#include <QQueue>

// File choosers for tests: every request is recorded and answered from a queue
// (an empty answer is a cancel). A request with no answer queued is a failure
// and reads as cancelled.
class ScriptedFileDialogs final : public FileDialogs {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind;
        QString caption;
        QString filter;
        QString start;
    };

    QString openFile(const QString& caption, const QString& filter,
                     const QString& startDir = {}) override;
    QString saveFile(const QString& caption, const QString& filter,
                     const QString& suggestedPath = {}) override;
    QString chooseFolder(const QString& caption, const QString& startDir = {}) override;

    void queueAnswer(const QString& path) { answers_.enqueue(path); }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    const QList<Request>& requests() const { return requests_; }

    const QStringList& failures() const { return failures_.all(); }
    void setFailureHandler(std::function<void(const QString&)> handler) {
        failures_.setHandler(std::move(handler));
    }

private:
    QString answer(Request request);

    QList<Request> requests_;
    QQueue<QString> answers_;
    ScriptFailures failures_;
};
