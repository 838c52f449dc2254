#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace util {

inline const QString kIniWriteError = QStringLiteral("写InI文件错误，请查看输入信息是否正确！");

// Ini files as a person reads and edits them: UTF-8 text, "[section]" headers,
// "key=value" lines, ";" or "#" comments. Sections and keys match without
// regard to case; the first match wins. A value is everything after the first
// "=" up to the line end, spaces included. A file that is not valid UTF-8 is
// read as GB18030 (files written by older Windows tools) and rewritten as
// UTF-8 by the next write.

// The value, or the empty text when the file, section or key is missing.
QString readIni(const QString& file, const QString& section, const QString& key);

// Sets the value, creating the file and its folder when missing; every other
// line is kept as it was. False when the file cannot be read or written, or
// when the section, key or value cannot be stored on one line (the caller
// then shows kIniWriteError).
bool writeIni(const QString& file, const QString& section, const QString& key,
              const QString& value);

// Sets several keys of one section in one write of the file, so that a
// killed run leaves all of them or none. With keepExisting a key that the
// section already holds keeps its value.
using IniValues = QList<std::pair<QString, QString>>;
bool writeIniKeys(const QString& file, const QString& section, const IniValues& values,
                  bool keepExisting = false);

// A switch is on only when its value is exactly "1".
bool isSwitchOn(const QString& value);

} // namespace util
