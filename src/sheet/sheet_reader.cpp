/*
 * Opens a spreadsheet file and sends it to the reader for its kind. readFirstSheet checks that the
 * file opens and is not over maxFileBytes, then looks at its first bytes. A zip goes through
 * checkZip before readXlsx, an OLE file goes to readXls, and only files named .csv or .txt are
 * parsed as text. describe and describeCuts turn an error and the cut flags into messages for the
 * user.
 */
#include "sheet_parts.h"

#include <QFile>
#include <QFileInfo>

namespace sheet {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool looksLikeText(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
}

} // namespace

QString Sheet::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    // QStringList::value gives an empty string for an out-of-range column, as the row check above
    // does for rows.
    return rows[row].value(column);
}

Sheet readFirstSheet(const QString& path, const Limits& limits) {
    Sheet failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failed.error = Error::CannotOpen;
        failed.detail = file.errorString();
        return failed;
    }
    if (file.size() > limits.maxFileBytes) {
        failed.error = Error::TooLarge;
        return failed;
    }
    // peek leaves the bytes unread, so readAll below still gets the whole file. Because content is
    // checked before the suffix, a .csv that is really a zip is read as .xlsx.
    const QByteArray head = file.peek(8);
    if (head.startsWith(kZipMagic)) {
        // The file is closed because these readers open the path themselves.
        file.close();
        if ((failed.error = detail::checkZip(path, limits, failed.detail)) != Error::None)
            return failed;
        return detail::readXlsx(path, limits);
    }
    if (head.startsWith(kOleMagic)) {
        file.close();
        return detail::readXls(path, limits);
    }
    if (looksLikeText(path))
        return detail::readCsv(file.readAll(), limits);
    failed.error = Error::NotSpreadsheet;
    return failed;
}

QString describe(Error error) {
    switch (error) {
    case Error::None:
        return {};
    case Error::CannotOpen:
        return QStringLiteral("文件无法打开");
    case Error::NotSpreadsheet:
        return QStringLiteral("文件不是可读取的电子表格(.xlsx、.xls或.csv)或已损坏");
    case Error::TooLarge:
        return QStringLiteral("文件太大");
    case Error::ZipBomb:
        return QStringLiteral("文件解压后过大，已拒绝读取");
    case Error::Encrypted:
        return QStringLiteral("文件有密码保护");
    }
    return {};
}

QStringList describeCuts(const Sheet& sheet, const Limits& limits) {
    QStringList notes;
    if (sheet.rowsCut)
        notes << QStringLiteral("第%1行以后未读入").arg(limits.maxRows + 1);
    if (sheet.cellsCut)
        notes
            << QStringLiteral("有些单元格的文字太长，只保留了前%1个字。").arg(limits.maxCellChars);
    return notes;
}

} // namespace sheet
