/*
 * Answers open, save and folder dialogs for tests: each call records its request, then hands back
 * the next queued path.
 */
#include "scripted_file_dialogs.h"

QString ScriptedFileDialogs::openFile(const QString& caption, const QString& filter,
                                      const QString& startDir) {
    return answer({Kind::Open, caption, filter, startDir});
}

QString ScriptedFileDialogs::saveFile(const QString& caption, const QString& filter,
                                      const QString& suggestedPath) {
    return answer({Kind::Save, caption, filter, suggestedPath});
}

QString ScriptedFileDialogs::chooseFolder(const QString& caption, const QString& startDir) {
    return answer({Kind::Folder, caption, QString(), startDir});
}

QString ScriptedFileDialogs::answer(Request request) {
    // Recorded before the queue is checked, so requests() also lists dialogs nobody answered;
    // those return an empty path, read as a cancel.
    requests_.append(request);
    if (answers_.isEmpty()) {
        failures_.report(QStringLiteral("unexpected file dialog: ") + request.caption);
        return {};
    }
    return answers_.dequeue();
}
