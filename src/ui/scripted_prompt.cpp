/*
 * Records every message and question in call order; only ask() and confirm() take answers, both
 * from one queue, so queued answers must match the order of questions alone.
 */
#include "scripted_prompt.h"

void ScriptedPrompt::info(const QString& text) {
    entries_.append({Kind::Info, text});
}

void ScriptedPrompt::warning(const QString& text) {
    entries_.append({Kind::Warning, text});
}

bool ScriptedPrompt::ask(const QString& question) {
    return answer(Kind::Question, question);
}

bool ScriptedPrompt::confirm(const QString& question) {
    return answer(Kind::Confirmation, question);
}

bool ScriptedPrompt::answer(Kind kind, const QString& question) {
    entries_.append({kind, question});
    if (answers_.isEmpty()) {
        failures_.report(QStringLiteral("unexpected question: ") + question);
        // With no answer queued, the question reads as No or Cancel after the failure is reported.
        return false;
    }
    return answers_.dequeue();
}

void ScriptedPrompt::queueAnswers(std::initializer_list<bool> answers) {
    for (bool a : answers)
        answers_.enqueue(a);
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const Entry& e : entries_)
        out << e.text;
    return out;
}

// The failure handler stays set.
void ScriptedPrompt::clear() {
    entries_.clear();
    answers_.clear();
    failures_.clear();
}
