#pragma once

#include "prompt.h"
#include "script_failures.h"

#include <QList>
#include <QQueue>
#include <initializer_list>

// A prompt for tests: records every message and question in order and answers
// questions from a queue. A question with no answer queued is a failure
// ("unexpected question: ...") and is answered No.
class ScriptedPrompt final : public Prompt {
public:
    enum class Kind { Info, Warning, Question, Confirmation };
    struct Entry {
        Kind kind;
        QString text;
    };

    void info(const QString& text) override;
    void warning(const QString& text) override;
    bool ask(const QString& question) override;
    // Answered from the same queue as ask(): true for OK.
    bool confirm(const QString& question) override;

    void queueAnswer(bool yes) { answers_.enqueue(yes); }
    void queueAnswers(std::initializer_list<bool> answers);
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

    const QList<Entry>& entries() const { return entries_; }
    // Every text shown or asked, in order.
    QStringList texts() const;
    QString lastText() const { return entries_.isEmpty() ? QString() : entries_.last().text; }
    void clear();

    const QStringList& failures() const { return failures_.all(); }
    void setFailureHandler(std::function<void(const QString&)> handler) {
        failures_.setHandler(std::move(handler));
    }

private:
    bool answer(Kind kind, const QString& question);

    QList<Entry> entries_;
    QQueue<bool> answers_;
    ScriptFailures failures_;
};
