/*
 * Reads and edits INI files as lines, so comments, order, line ends and a BOM stay as they were.
 * readText decodes the bytes into lines, find locates a key, setKey edits the lines and writeText
 * writes them back as UTF-8 through replaceFileContent. Section and key names compare trimmed and
 * without case; the first matching section and the first matching key in it are used.
 */
#include "util/ini_file.h"

#include "util/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <optional>
#include <unicode/ucnv.h>

namespace util {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

struct IniText {
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
    bool bom = false;
};

// A converter that cannot be opened, or a failed conversion, falls back to UTF-8 decoding with
// replacement characters.
QString decodeGb18030(const QByteArray& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("GB18030", &status);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes);
    // One byte never gives more than one UTF-16 unit.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()),
                                    static_cast<int32_t>(text.size()), bytes.constData(),
                                    static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString::fromUtf8(bytes);
    // Shrinks the text to the units the converter wrote.
    text.resize(n);
    return text;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read as GB18030; writeText then writes the file back as
    // UTF-8.
    return utf8.hasError() ? decodeGb18030(bytes) : text;
}

// Reads the file into lines; a missing file is an empty text.
bool readText(const QString& path, IniText& ini) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    ini.bom = bytes.startsWith(kUtf8Bom);
    const QString text = decode(ini.bom ? bytes.mid(kUtf8Bom.size()) : bytes);
    // One CRLF anywhere makes CRLF the line end for every line written back.
    if (text.contains(QStringLiteral("\r\n")))
        ini.lineEnd = QStringLiteral("\r\n");
    ini.lines = text.split(u'\n');
    // split leaves an empty last element after a final newline; dropping it keeps a rewrite from
    // adding a blank line. An empty file becomes no lines.
    if (ini.lines.last().isEmpty())
        ini.lines.removeLast();
    for (QString& line : ini.lines) {
        // The remaining "\r" is removed so lines compare and print without it.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

bool writeText(const QString& path, const IniText& ini) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray bytes = ini.bom ? kUtf8Bom : QByteArray();
    for (const QString& line : ini.lines)
        bytes += (line + ini.lineEnd).toUtf8();
    return replaceFileContent(path, bytes);
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    // "[a]" gives "a"; "[]" gives an empty name.
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    return t.mid(1, t.size() - 2);
}

bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Where a key lives: its section's header line, its own line, and the line
// after the section's last entry.
struct Place {
    qsizetype header = -1;
    qsizetype entry = -1;
    qsizetype afterLast = -1;
};

Place find(const QStringList& lines, const QString& section, const QString& key) {
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (const auto name = sectionOf(line)) {
            // A header after the found section ends its lines; headers before it are skipped.
            if (place.header >= 0)
                break;
            if (sameName(*name, section)) {
                place.header = i;
                place.afterLast = i + 1;
            }
            continue;
        }
        // Lines before the section is found, and comment lines, are never entries.
        if (place.header < 0 || isComment(line))
            continue;
        // Blank lines do not move afterLast, so a new key goes right after the last entry, not
        // after the blanks before the next section. A non-blank line without "=" also moves it.
        if (!line.trimmed().isEmpty())
            place.afterLast = i + 1;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && place.entry < 0 && sameName(line.left(eq), key))
            place.entry = i;
    }
    return place;
}

bool fitsOnOneLine(const QString& text) {
    return !text.contains(u'\n') && !text.contains(u'\r');
}

// Refuses what would not read back the same: an empty or multi-line name or value, a key with "="
// (the line would split elsewhere), a key starting with "[" (read as a header) or with ";" or "#"
// (read as a comment).
bool storable(const QString& section, const QString& key, const QString& value) {
    const QString k = key.trimmed();
    return !section.trimmed().isEmpty() && fitsOnOneLine(section) && !k.isEmpty() &&
           fitsOnOneLine(key) && !k.contains(u'=') && !k.startsWith(u'[') && !isComment(k) &&
           fitsOnOneLine(value);
}

} // namespace

QString readIni(const QString& file, const QString& section, const QString& key) {
    IniText ini;
    if (!readText(file, ini))
        return {};
    const Place place = find(ini.lines, section, key);
    if (place.entry < 0)
        return {};
    const QString& line = ini.lines[place.entry];
    // The value is everything after the first "=", not trimmed: "key = v" reads " v". A missing
    // file, section or key gives the empty text, just like an empty value.
    return line.mid(line.indexOf(u'=') + 1);
}

namespace {

void setKey(IniText& ini, const QString& section, const QString& key, const QString& value,
            bool keepExisting) {
    const Place place = find(ini.lines, section, key);
    if (place.entry >= 0) {
        if (keepExisting)
            return;
        QString& line = ini.lines[place.entry];
        // Only the part after "=" is replaced; the key keeps its own spelling and spacing.
        line = line.left(line.indexOf(u'=') + 1) + value;
    } else if (place.header >= 0) {
        ini.lines.insert(place.afterLast, key.trimmed() + u'=' + value);
    } else {
        // A blank line separates a new section from the text before it, unless that text already
        // ends in one.
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
            ini.lines.append(QString());
        ini.lines.append(u'[' + section.trimmed() + u']');
        ini.lines.append(key.trimmed() + u'=' + value);
    }
}

} // namespace

bool writeIni(const QString& file, const QString& section, const QString& key,
              const QString& value) {
    return writeIniKeys(file, section, {{key, value}});
}

bool writeIniKeys(const QString& file, const QString& section, const IniValues& values,
                  bool keepExisting) {
    // Every pair is checked before the file is read, so one bad pair leaves the file untouched.
    for (const auto& [key, value] : values)
        if (!storable(section, key, value))
            return false;
    IniText ini;
    if (!readText(file, ini))
        return false;
    // Each key is looked up again after the previous change, so a key given twice keeps its last
    // value, or its first with keepExisting.
    for (const auto& [key, value] : values)
        setKey(ini, section, key, value, keepExisting);
    // The file is written even when keepExisting changed nothing.
    return writeText(file, ini);
}

bool isSwitchOn(const QString& value) {
    // Only the exact text "1": " 1" or "true" counts as off, and readIni does not trim values.
    return value == QLatin1String("1");
}

} // namespace util
