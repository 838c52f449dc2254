/*
 * Defines the import sheet's thirty columns, writes a template workbook with libxlsxwriter and
 * stages a filled-in sheet into drb. writeTemplate empties drb, stages one sample line, reads it
 * back through stagedQuery and has TemplateBook write the band, caption and sample rows.
 * importSheet reads the first sheet, converts it with stageSheet and appends the lines to drb. It
 * returns the id range that save later reads with stagedQuery.
 */
#include "base_import.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "settings.h"
#include "sheet_reader.h"
#include "sheet_values.h"

#include <QFile>
#include <xlsxwriter.h>

namespace base_import {

namespace {

using Kind = Column::Kind;

} // namespace

// Indexed by Column::band, from 0 to 2.
const QStringList& bandCaptions() {
    static const QStringList bands = {QStringLiteral("客户资料"), QStringLiteral("目前房屋情况"),
                                      QStringLiteral("入住合同信息")};
    return bands;
}

// The captions are 11 fixed, 8 fee names, 4 meter prices and 7 more, thirty in all, matching the
// thirty entries of sheetFields by position. Columns 0 to 5 fall in band 0, 6 to 23 in band 1 and
// 24 to 29 in band 2. Columns 9, 24 and 25 are dates, the rest below 8 are text, and all others
// are numbers, so jfdate at 7 is text and mj at 23 is a number in band 1.
std::vector<Column> columns(const FieldNames& names) {
    QStringList captions = {"楼栋号",   "房号",           "内部编码", "客户名称",
                            "身份证号", "联系电话",       "收费类型", "结算时间",
                            "目前结余", "目前租金有效期", "每月租金"};
    for (int i = 0; i < 8; ++i)
        captions << names.feeName(i);
    for (int i = 0; i < 4; ++i)
        captions << names.meterName(i) + QStringLiteral("单价");
    captions << QStringList{"面积",     "合同开始日期", "合同结束日期", "入住押金",
                            "入住租金", "入住应收金额", "入住实收金额"};
    const QStringList& fields = sheetFields();
    std::vector<Column> c;
    for (int i = 0; i < fields.size(); ++i) {
        const int band = i < 6 ? 0 : i < 24 ? 1 : 2;
        Kind kind = Kind::Number;
        if (i == 9 || i == 24 || i == 25)
            kind = Kind::Date;
        else if (i < 8)
            kind = Kind::Text;
        c.push_back({fields[i], captions[i], band, kind});
    }
    return c;
}

// Both ends of the range are included, and rows come back in id order.
Query stagedQuery(const Staged& staged) {
    return {QStringLiteral("select * from drb where id between ? and ? order by id"),
            {staged.first, staged.last}};
}

namespace {

// Appends the lines to drb in one transaction; the range of their ids.
Staged append(Database& db, const std::vector<QVariantMap>& lines, const Progress& progress) {
    // Each row's id is read back with max(id) right after its insert, inside the transaction; the
    // first gives staged.first and the last staged.last. With no lines, staged keeps its default
    // values.
    Transaction tx(db);
    Staged staged;
    for (size_t i = 0; i < lines.size(); ++i) {
        db.insert(QStringLiteral("drb"), lines[i]);
        const qint64 id = db.scalar(QStringLiteral("select max(id) from drb")).toLongLong();
        if (i == 0)
            staged.first = id;
        staged.last = id;
        if (progress)
            progress(static_cast<int>(i + 1), static_cast<int>(lines.size()));
    }
    tx.commit();
    return staged;
}

// Owns the workbook handle; copying is removed so the handle is closed once, either by write or by
// the destructor.
class TemplateBook {
public:
    explicit TemplateBook(const QString& path)
        : book_(workbook_new(QFile::encodeName(path).constData())) {}
    ~TemplateBook() {
        if (book_)
            workbook_close(book_);
    }
    TemplateBook(const TemplateBook&) = delete;
    TemplateBook& operator=(const TemplateBook&) = delete;

    // The band row, the caption row and the sample line; the error, if any.
    lxw_error write(const std::vector<Column>& layout, const Row& sample) {
        if (!book_)
            return LXW_ERROR_CREATING_XLSX_FILE;
        lxw_worksheet* sheet = workbook_add_worksheet(book_, nullptr);
        lxw_format* bold = workbook_add_format(book_);
        lxw_format* date = workbook_add_format(book_);
        if (!sheet || !bold || !date)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        format_set_bold(bold);
        format_set_align(bold, LXW_ALIGN_CENTER);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_error e = LXW_NO_ERROR;
        int first = 0;
        // Runs one past the last column so the final band is merged too: with bands 0×6, 1×18 and
        // 2×6, the merges cover columns 0–5, 6–23 and 24–29.
        for (int c = 0; c <= static_cast<int>(layout.size()) && e == LXW_NO_ERROR; ++c) {
            const bool bandEnds =
                c == static_cast<int>(layout.size()) ||
                layout[static_cast<size_t>(c)].band != layout[static_cast<size_t>(first)].band;
            if (!bandEnds)
                continue;
            const QByteArray band =
                bandCaptions().value(layout[static_cast<size_t>(first)].band).toUtf8();
            e = worksheet_merge_range(sheet, 0, lxw_col_t(first), 0, lxw_col_t(c - 1),
                                      band.constData(), bold);
            first = c;
        }
        // Row 1 holds the bold captions and row 2 the sample; an empty sample value leaves its
        // cell blank and its width unset. Dates go out with the yyyy-mm-dd format, and jfdate,
        // though a text column, is written as a number.
        for (size_t c = 0; c < layout.size() && e == LXW_NO_ERROR; ++c) {
            const Column& column = layout[c];
            const lxw_col_t at = lxw_col_t(c);
            e = worksheet_write_string(sheet, 1, at, column.caption.toUtf8().constData(), bold);
            const QVariant v = sample.value(column.field);
            if (e != LXW_NO_ERROR || v.isNull() || v.toString().isEmpty())
                continue;
            if (column.kind == Kind::Date) {
                const QDate d = sheet_values::dateOf(v.toString());
                lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
                e = worksheet_write_datetime(sheet, 2, at, &when, date);
            } else if (column.kind == Kind::Number || column.field == QLatin1String("jfdate")) {
                e = worksheet_write_number(sheet, 2, at, v.toDouble(), nullptr);
            } else {
                e = worksheet_write_string(sheet, 2, at, v.toString().toUtf8().constData(),
                                           nullptr);
            }
            if (e == LXW_NO_ERROR)
                e = worksheet_set_column(sheet, at, at, 14, nullptr);
        }
        if (e == LXW_NO_ERROR)
            worksheet_freeze_panes(sheet, 2, 0);
        // book_ is cleared before closing so the destructor does not close it again; the first
        // write error wins over the close result.
        lxw_workbook* book = book_;
        book_ = nullptr;
        const lxw_error closed = workbook_close(book);
        return e != LXW_NO_ERROR ? e : closed;
    }

private:
    lxw_workbook* book_;
};

} // namespace

Template writeTemplate(Database& db, const Clock& clock, const FieldNames& names,
                       const QString& path) {
    const QDate today = clock.today();
    Staged staged;
    try {
        Transaction tx(db);
        // drb is emptied first, so the sample is the only staged row.
        db.exec(QStringLiteral("delete from drb"));
        staged = append(db,
                        {{{"glc", QStringLiteral("管理处")},
                          {"expand7", QStringLiteral("A栋")},
                          {"code", QStringLiteral("101")},
                          {"name", QStringLiteral("张三")},
                          {"jzlx", QStringLiteral("月交租")},
                          {"jfdate", QString::number(today.day())},
                          {"zjyxq", today},
                          {"startdate", today},
                          {"enddate", today}}},
                        {});
        tx.commit();
    } catch (const DbError& e) {
        return {dbWriteFailure(e), {}};
    }
    const Query q = stagedQuery(staged);
    const std::optional<Row> sample = db.selectOne(q.sql, q.values);
    TemplateBook book(path);
    // A failure message carries the library's error text and the path; the staged range is
    // returned either way.
    if (const lxw_error e = book.write(columns(names), *sample); e != LXW_NO_ERROR)
        return {Outcome::failure(QStringLiteral("导出Excel文件出错（") +
                                 QString::fromUtf8(lxw_strerror(e)) + QStringLiteral("）：") +
                                 path),
                staged};
    return {Outcome::success(path), staged};
}

Imported importSheet(Database& db, const QString& path, const Progress& progress) {
    sheet::Limits limits;
    limits.maxRows = kLastSheetRow;
    const sheet::Sheet sheet = sheet::readFirstSheet(path, limits);
    if (!sheet.ok())
        return {Outcome::failure(kChooseSheet + sheet::describe(sheet.error)), {}, 0, {}, {}};
    // stageSheet stops at the first bad date, yet the lines before it are still appended, and its
    // error is returned next to a success outcome.
    const Staging staging = stageSheet(sheet);
    try {
        const Staged staged = append(db, staging.lines, progress);
        const int lines = static_cast<int>(staging.lines.size());
        QStringList notes = sheet::describeCuts(sheet, limits);
        // A date error on the first line says itself why nothing was read.
        if (lines == 0 && staging.error.isEmpty())
            notes.prepend(kNoLines);
        return {Outcome::success(kImported), staged, lines, staging.error, notes};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), {}, 0, {}, {}};
    }
}

} // namespace base_import
