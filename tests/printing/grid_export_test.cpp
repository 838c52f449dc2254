/*
 * Tests exportGrid, which writes the columns and rows a DataGrid currently shows into an xlsx file
 * in the export folder and hands the path to an opener. The fixture builds a three-room model,
 * declares five columns with formats and hides the balance, so tests can see that hidden columns
 * and filtered rows are left out and that money and date columns become typed number cells.
 * Further tests cover the message when the opener fails, a missing export right, failed writes,
 * and how exportFilePath names files.
 */
#include "../ui/qt_print.h"
#include "data_grid.h"
#include "grid_export.h"
#include "print_fixture.h"
#include "scripted_prompt.h"
#include "table_export.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Rooms as a window lists them: code, rent, balance, paid-until date, internal code.
QStandardItemModel* roomModel(QObject* parent) {
    // Values go into DisplayRole as raw numbers and strings, leaving formatting to the grid's
    // column formats; the second date carries a time and the third is empty to reach those cases.
    auto* m = new QStandardItemModel(0, 5, parent);
    m->setHorizontalHeaderLabels({"code", "expand5", "yskye", "zjyxq", "expand23"});
    auto add = [m](const QString& code, double rent, double balance, const QString& date,
                   const QString& internal) {
        QList<QStandardItem*> row;
        for (const QVariant& v : {QVariant(code), QVariant(rent), QVariant(balance), QVariant(date),
                                  QVariant(internal)}) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            row << item;
        }
        m->appendRow(row);
    };
    add("A栋#101", 1000, 0.1, "2021-03-05", "0101");
    add("A栋#102", 900.5, 0.2, "2021-04-30 00:00:00", "0102");
    add("B栋#201", 1200, 0, "", "<0201>");
    return m;
}

struct GridExportTest : ::testing::Test {
    PrintData print;
    ScriptedPrompt prompt;
    DataGrid grid;
    QStringList opened;
    // Records each path it is asked to open and reports success, so no external program is
    // launched.
    OpenFile opener = [this](const QString& path) {
        opened << path;
        return true;
    };

    void SetUp() override {
        grid.setModel(roomModel(&grid));
        grid.setColumns({{"code", "房号", ColumnFormat::Text},
                         {"expand5", "每月租金", ColumnFormat::Money},
                         {"yskye", "余额", ColumnFormat::Money},
                         {"zjyxq", "有效期", ColumnFormat::Date},
                         {"expand23", "内部编码", ColumnFormat::Text}});
        // Hidden, so exports must drop it: five columns become four.
        grid.setColumnShown("yskye", false);
        // The function title names the exported file when no name is passed.
        print.tdm.session().functionTitle = QStringLiteral("房屋信息");
    }

    QString exportsFolder() const { return print.data.file("export"); }
};

} // namespace

TEST_F(GridExportTest, WritesWhatTheGridShowsAndOpensIt) {
    // Drops source row 1 (A栋#102), so the sheet holds the header and two rooms: three rows.
    grid.setRowFilter([](int sourceRow) { return sourceRow != 1; });
    exportGrid(print.tdm, prompt, grid, {}, opener);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
    const QString expected = exportsFolder() + "/房屋信息-20240305-102030.xlsx";
    ASSERT_EQ(opened, QStringList{expected});

    const XlsxSheet sheet(expected);
    ASSERT_TRUE(sheet.ok()) << sheet.error().toStdString();
    ASSERT_EQ(sheet.rowCount(), 3);
    ASSERT_EQ(sheet.columnCount(), 4); // the hidden balance is not exported
    using T = XlsxSheet::Type;
    struct Expect {
        int row, column;
        T type;
        QString text;
        double number;
        QString format;
    };
    // Row 0 holds the captions of the shown columns; money becomes a number with a 0.00 format and
    // a date a spreadsheet day number with a yyyy-mm-dd format, while the empty date stays an
    // empty cell.
    const std::vector<Expect> cells = {
        {0, 0, T::Text, "房号", 0, ""},
        {0, 1, T::Text, "每月租金", 0, ""},
        {0, 2, T::Text, "有效期", 0, ""},
        {0, 3, T::Text, "内部编码", 0, ""},
        {1, 0, T::Text, "A栋#101", 0, ""},
        {1, 1, T::Number, "", 1000, "0.00"},
        {1, 2, T::Number, "", 44260, "yyyy-mm-dd"}, // 2021-03-05
        {1, 3, T::Text, "0101", 0, ""},             // a code of digits stays text
        {2, 0, T::Text, "B栋#201", 0, ""},
        {2, 1, T::Number, "", 1200, "0.00"},
        {2, 2, T::Empty, "", 0, ""},
        {2, 3, T::Text, "<0201>", 0, ""},
    };
    for (const Expect& e : cells) {
        const XlsxSheet::Cell c = sheet.cell(e.row, e.column);
        EXPECT_EQ(c.type, e.type) << e.row << "," << e.column;
        EXPECT_EQ(c.text, e.text) << e.row << "," << e.column;
        EXPECT_DOUBLE_EQ(c.number, e.number) << e.row << "," << e.column;
        // Formats are compared lower-cased, so the casing the writer uses for the format code does
        // not matter.
        if (e.type == T::Number) {
            EXPECT_EQ(c.numberFormat.toLower(), e.format) << e.row << "," << e.column;
        }
    }
}

TEST_F(GridExportTest, TellsWhereTheFileIsWhenNothingCanOpenIt) {
    // An opener that fails makes exportGrid say where the file is, followed by a note that Excel
    // was not found.
    exportGrid(print.tdm, prompt, grid, "其它收入", [](const QString&) { return false; });
    const QString path = exportsFolder() + "/其它收入-20240305-102030.xlsx";
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(prompt.texts().size(), 1);
    const QString said = prompt.texts().first();
    EXPECT_TRUE(said.startsWith("数据已导出到文件：\n" + path + "\n")) << said.toStdString();
    // The path must come before the note.
    EXPECT_LT(said.indexOf(path), said.indexOf("未发现安装了 Excel !"));
}

TEST_F(GridExportTest, WithoutTheExportRightNothingIsWritten) {
    // Without the is_sc right the export stops before the folder is even created.
    print.tdm.session().rights.remove("is_sc");
    exportGrid(print.tdm, prompt, grid, {}, opener);
    EXPECT_EQ(prompt.texts(), QStringList{kNoExportRight});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exportsFolder()));

    // The grid's own export request (its popup item) goes the same way.
    prompt.clear();
    // Wires the grid's own export request to the same checked path.
    connectGridExport(print.tdm, prompt, grid);
    grid.requestExport();
    EXPECT_EQ(prompt.texts(), QStringList{kNoExportRight});
}

TEST_F(GridExportTest, AFailedWriteIsReportedAndLeavesNoFile) {
    // A cell beyond what a spreadsheet cell can hold.
    auto* model = qobject_cast<QStandardItemModel*>(grid.model());
    // 40000 characters in the first cell make the writer fail.
    model->setData(model->index(0, 0), QString(40000, QChar('x')));
    exportGrid(print.tdm, prompt, grid, {}, opener);
    ASSERT_EQ(prompt.entries().size(), 1);
    EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Warning);
    EXPECT_TRUE(prompt.lastText().startsWith("导出Excel文件出错"))
        << prompt.lastText().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // A failed write leaves no partial file behind.
    EXPECT_TRUE(QDir(exportsFolder()).entryList(QDir::Files).isEmpty());

    // An export folder that cannot be made.
    prompt.clear();
    // rmdir only removes an empty folder, so it succeeds after the failed write left none, and a
    // plain file of the same name then keeps the folder from being made.
    QDir().rmdir(exportsFolder());
    QFile blocker(exportsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cell is restored to a short value so only the folder can fail.
    model->setData(model->index(0, 0), "A栋#101");
    exportGrid(print.tdm, prompt, grid, {}, opener);
    EXPECT_EQ(prompt.texts(), QStringList{"无法建立导出文件夹：" + exportsFolder()});
}

TEST(ExportFilePath, NamesNeverCollideOrLeaveTheFolder) {
    TempData data;
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 20, 30));
    const QString folder = data.file("export");
    struct Case {
        QString name;
        QString file;
    };
    const std::vector<Case> cases = {
        {"其它收入", "其它收入-20240305-102030.xlsx"},
        {"../a/b:c*?", ".._a_b_c__-20240305-102030.xlsx"},
        {"  ", "export-20240305-102030.xlsx"},
    };
    // Slashes, the colon, the star and the question mark each become an underscore, so
    // '../a/b:c*?' turns into '.._a_b_c__' and stays in the folder; a blank name falls back to
    // 'export'.
    for (const Case& c : cases)
        EXPECT_EQ(exportFilePath(data.path(), c.name, at), folder + "/" + c.file);

    QDir().mkpath(folder);
    QFile(folder + "/房屋-20240305-102030.xlsx").open(QIODevice::WriteOnly);
    // An existing file of the same name gets a -2 suffix, while a pdf of that name does not clash
    // with the xlsx.
    EXPECT_EQ(exportFilePath(data.path(), "房屋", at), folder + "/房屋-20240305-102030-2.xlsx");
    EXPECT_EQ(exportFilePath(data.path(), "房屋", at, "pdf"), folder + "/房屋-20240305-102030.pdf");
}
