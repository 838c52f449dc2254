/*
 * Finds the text of inline-string cells in an .xlsx's first worksheet by reading the package
 * directly. Package opens the zip and hands out parts by name. firstWorksheet follows the root
 * relationships to the workbook part, then the workbook's relationships to the part of its first
 * sheet. WorksheetScan streams that sheet's XML, tracks row and column positions, and records each
 * inline text within the limits along with the extent of the nonempty ones. Any exception yields
 * no inline strings.
 */
#include "sheet_parts.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>

namespace sheet::detail {

namespace {

const QString kOfficeDocument = QStringLiteral("/officeDocument");
const QString kWorksheet = QStringLiteral("/worksheet");

class Package {
public:
    // archive_ keeps a pointer to stream_, which works because members are initialized in
    // declaration order and stream_ is declared first.
    explicit Package(const QString& path)
        : stream_(QFile::encodeName(path).constData()), archive_(&stream_) {
        // Loading reads the zip directory and may throw on a damaged archive; readInlineStrings
        // catches that.
        archive_.load();
    }

    QByteArray part(const QString& name) const {
        std::vector<unsigned char> bytes;
        // A missing part gives an empty array, which the XML readers see as having no elements.
        if (!archive_.read_file_entry(name.toStdString(), bytes))
            return {};
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }

private:
    orcus::zip_archive_stream_fd stream_;
    orcus::zip_archive archive_;
};

// A relationship's target as a part name: relative to the folder of the part
// that names it, or from the package root when it starts with "/".
QString resolve(const QString& fromPart, const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", and "../x.xml" is cleaned to "x.xml".
    return QDir::cleanPath(folder + target);
}

QString relationsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name used for the
    // package root gives "_rels/.rels".
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// The target of the part's relationship with the given id, or of the first
// one whose type ends with `typeSuffix` when no id is given.
QString relationTarget(const Package& package, const QString& part, const QString& id,
                       const QString& typeSuffix) {
    QXmlStreamReader xml(package.part(relationsOf(part)));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const bool wanted = id.isEmpty() ? a.value(QLatin1String("Type")).endsWith(typeSuffix)
                                         : a.value(QLatin1String("Id")) == id;
        if (wanted)
            return resolve(part, a.value(QLatin1String("Target")).toString());
    }
    return {};
}

// The relationship id of the workbook's first sheet.
QString firstSheetId(const QByteArray& workbook) {
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                return a.value().toString();
        // Only the first sheet element is looked at; without the id, no worksheet is found.
        return {};
    }
    return {};
}

QString firstWorksheet(const Package& package) {
    // The package root is passed as an empty part name, so its relationships come from
    // "_rels/.rels".
    const QString workbook = relationTarget(package, QString(), QString(), kOfficeDocument);
    if (workbook.isEmpty())
        return {};
    const QString id = firstSheetId(package.part(workbook));
    return id.isEmpty() ? QString() : relationTarget(package, workbook, id, kWorksheet);
}

// "B12" as row 11, column 1; false for anything else.
bool parseAddress(QStringView ref, int& row, int& column) {
    qsizetype i = 0;
    int c = 0;
    // At most three letters are taken; a fourth stays in the digit part and fails the check. For
    // "AB7", c is 1 * 26 + 2 = 28, giving row 6 and column 27.
    for (; i < ref.size() && i < 3 && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z'); ++i)
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
    const QStringView digits = ref.mid(i);
    if (i == 0 || digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar d) {
            return d >= QLatin1Char('0') && d <= QLatin1Char('9');
        }))
        return false;
    bool ok = false;
    // toInt fails on overflow, so overlong row numbers are refused, and row "0" fails the check
    // below.
    const int r = digits.toInt(&ok);
    if (!ok || r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// The text of an <is> element: its runs, without phonetic guides.
QString inlineText(QXmlStreamReader& xml) {
    QString text;
    // phonetic counts the nesting depth of rPh, so text runs inside a phonetic guide are left out.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            --phonetic;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == QLatin1String("is"))
            break;
    }
    return text;
}

class WorksheetScan {
public:
    explicit WorksheetScan(const Limits& limits) : limits_(limits) {}

    InlineStrings read(const QByteArray& worksheet) {
        QXmlStreamReader xml(worksheet);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row"))
                startRow(xml.attributes());
            else if (xml.name() == QLatin1String("c"))
                startCell(xml.attributes());
            else if (xml.name() == QLatin1String("is") && inCell_)
                keep(inlineText(xml));
        }
        return std::move(found_);
    }

private:
    void startRow(const QXmlStreamAttributes& a) {
        bool ok = false;
        const int r = a.value(QLatin1String("r")).toInt(&ok);
        // A row without a usable r follows the previous one; because row_ starts at -1, the first
        // such row is row 0.
        row_ = ok && r >= 1 ? r - 1 : row_ + 1;
        // The column restarts, so a cell without r becomes column 0 of the new row.
        column_ = -1;
        inCell_ = false;
    }

    void startCell(const QXmlStreamAttributes& a) {
        int row = row_;
        // A cell without r sits just after the previous cell of its row.
        int column = column_ + 1;
        if (a.hasAttribute(QLatin1String("r")) &&
            !parseAddress(a.value(QLatin1String("r")), row, column)) {
            // A cell with an unreadable address is ignored and does not move the column position.
            inCell_ = false;
            return;
        }
        column_ = column;
        cellRow_ = row;
        // Only a cell typed inlineStr takes the next is element.
        inCell_ = a.value(QLatin1String("t")) == QLatin1String("inlineStr");
    }

    void keep(const QString& text) {
        // Cleared here, so a second is in the same cell is ignored.
        inCell_ = false;
        if (!text.isEmpty()) {
            // Only nonempty texts widen the extent. Columns past maxColumns do not widen it, but
            // rows past maxRows still do, so readXlsx can set rowsCut.
            found_.lastRow = std::max(found_.lastRow, cellRow_);
            if (column_ < limits_.maxColumns)
                found_.lastColumn = std::max(found_.lastColumn, column_);
        }
        // Empty texts are stored too, so they still override what the document holds for that
        // cell.
        if (cellRow_ < limits_.maxRows && column_ < limits_.maxColumns)
            found_.cells[{cellRow_, column_}] = text;
    }

    const Limits& limits_;
    InlineStrings found_;
    int row_ = -1;
    int column_ = -1;
    int cellRow_ = 0;
    bool inCell_ = false;
};

} // namespace

InlineStrings readInlineStrings(const QString& path, const Limits& limits) {
    try {
        const Package package(path);
        const QString worksheet = firstWorksheet(package);
        if (worksheet.isEmpty())
            return {};
        // A worksheet part that cannot be read comes back empty, so the scan finds nothing.
        return WorksheetScan(limits).read(package.part(worksheet));
    } catch (const std::exception&) {
        // The workbook loader has read the file or reported it damaged.
        return {};
    }
}

} // namespace sheet::detail
