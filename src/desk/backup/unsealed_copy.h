#pragma once

#include <QString>

// A plain database file (not a sealed backup) carries nothing that proves it
// unchanged since it was made: a changed byte in a row can pass every check
// of the file. Before such a file replaces the data the operator is told so,
// with its date and what it holds, to judge whether it is the copy meant.
namespace unsealed_copy {

// The warning with the file's date and row counts, read from `stagedPath`
// (the checked copy of `chosenFile`).
QString notice(const QString& chosenFile, const QString& stagedPath);

// The question of the window after the notice.
inline const QString kQuestion = QStringLiteral("确定要用这个文件恢复吗?");
// What the command line asks for before it restores such a file.
inline const QString kFlag = QStringLiteral("--unsealed");

} // namespace unsealed_copy
