/*
 * Tests DataGrid over a QStandardItemModel of four rooms and over QueryModel. The grid is given
 * column captions and formats, count and sum footers, row filters, row styles and cell colours.
 * The tests read the results back through the view's model, which is a sort and filter proxy over
 * a display layer over the source model, and through footerText and displayedTable. The query
 * tests show footer totals that cover the whole result while rows are fetched a page at a time.
 */
#include "data_grid.h"
#include "grid_models.h"
#include "qt_print.h"
#include "query_model.h"
#include "temp_data.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rooms as a window lists them: code, rent, balance, auditor, paid-until date.
QStandardItemModel* roomModel(QObject* parent) {
    // Parented to the grid, so the grid's destruction deletes it.
    auto* m = new QStandardItemModel(0, 5, parent);
    m->setHorizontalHeaderLabels({"code", "expand5", "yskye", "js_man", "zjyxq"});
    // Values go in as QVariants under DisplayRole, so rent and balance stay doubles and sorting
    // and sums treat them as numbers.
    auto add = [m](const QString& code, double rent, double balance, const QString& auditor,
                   const QString& date) {
        QList<QStandardItem*> row;
        for (const QVariant& v : {QVariant(code), QVariant(rent), QVariant(balance),
                                  QVariant(auditor), QVariant(date)}) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            row << item;
        }
        m->appendRow(row);
    };
    // The balances 0.1 and 0.2 test summing in fen, the two date shapes test that time is cut off,
    // and B栋#9's rent of 10 tests numeric sorting.
    add("A栋#101", 1000, 0.1, "", "2021-03-05");
    add("A栋#102", 900, 0.2, "张三", "2021-04-30 00:00:00");
    add("B栋#201", 1200.5, 0, "", "");
    add("B栋#9", 10, 0, "", "2021-01-01");
    return m;
}

// js_man is left out of this list, so that model column is hidden.
QList<GridColumn> roomColumns() {
    return {{"code", "房号", ColumnFormat::Text},
            {"expand5", "每月租金", ColumnFormat::Money},
            {"yskye", "结余", ColumnFormat::Money},
            {"zjyxq", "有效期", ColumnFormat::Date}};
}

struct DataGridTest : ::testing::Test {
    DataGrid grid;
    // Initialised after grid, which is declared first, so the parent already exists.
    QStandardItemModel* rooms = roomModel(&grid);

    DataGridTest() {
        grid.setModel(rooms);
        grid.setColumns(roomColumns());
        grid.setFooterCount("code");
        grid.setFooterSum("expand5");
        // The balance footer carries its own label, while the rent sum shows the bare total.
        grid.setFooterSum("yskye", FooterItem::Kind::MoneySum, "合计：");
    }
    // Reads from the view's model, which is after sorting and filtering; the column index is the
    // model's column, including the hidden one.
    QString shown(int row, int column) const {
        return grid.view()->model()->index(row, column).data().toString();
    }
};

} // namespace

// Unfiltered rent is 1000 + 900 + 1200.5 + 10 = 3110.50; building A gives 1000 + 900 = 1900.00;
// building B gives 1200.5 + 10 = 1210.50.
TEST_F(DataGridTest, FooterCountAndSumsFollowTheFilter) {
    EXPECT_EQ(grid.footerText("code"), QStringLiteral("记录数：4"));
    EXPECT_EQ(grid.footerText("expand5"), QStringLiteral("3110.50"));
    // 0.1 + 0.2 in fen, not 0.30000000000000004
    EXPECT_EQ(grid.footerText("yskye"), QStringLiteral("合计：0.30"));

    QString building = QStringLiteral("A栋");
    // The filter captures building by reference, so changing it has no effect until refilter() is
    // called.
    grid.setRowFilter([&](int row) { return rooms->item(row, 0)->text().startsWith(building); });
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.footerText("code"), QStringLiteral("记录数：2"));
    EXPECT_EQ(grid.footerText("expand5"), QStringLiteral("1900.00"));

    building = QStringLiteral("B栋");
    grid.refilter();
    EXPECT_EQ(grid.footerText("code"), QStringLiteral("记录数：2"));
    EXPECT_EQ(grid.footerText("expand5"), QStringLiteral("1210.50"));

    // Editing a source cell updates the footer without refilter: 200 + 10 = 210.00; removing B栋#9
    // leaves a count of 1.
    rooms->item(2, 1)->setData(200.0, Qt::DisplayRole); // an edited row
    EXPECT_EQ(grid.footerText("expand5"), QStringLiteral("210.00"));
    rooms->removeRow(3);
    EXPECT_EQ(grid.footerText("code"), QStringLiteral("记录数：1"));

    // An empty filter shows all three remaining rows.
    grid.setRowFilter({});
    EXPECT_EQ(grid.footerText("code"), QStringLiteral("记录数：3"));
}

TEST_F(DataGridTest, ShowsColumnsInTheirOrderWithFormatsAndAlignment) {
    EXPECT_EQ(grid.shownCaptions(), (QStringList{"房号", "每月租金", "结余", "有效期"}));
    EXPECT_FALSE(grid.isColumnShown("js_man")); // not listed
    EXPECT_EQ(shown(0, 1), QStringLiteral("1000.00"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("1200.50"));
    // The date column is model column 4, because the hidden js_man still occupies column 3.
    EXPECT_EQ(shown(1, 4), QStringLiteral("2021-04-30")); // a date shows no time
    EXPECT_EQ(shown(2, 4), QString());
    const auto align = [&](int column) {
        return grid.view()->model()->index(0, column).data(Qt::TextAlignmentRole).toInt() &
               Qt::AlignHorizontal_Mask;
    };
    // Money columns are right-aligned and text columns left-aligned.
    EXPECT_EQ(align(1), Qt::AlignRight);
    EXPECT_EQ(align(0), Qt::AlignLeft);
    EXPECT_EQ(grid.view()->selectionBehavior(), QAbstractItemView::SelectRows);
}

// Row 1 has an auditor in js_man, so it takes the audited green with maroon text; the rose row
// style and the red cell colour for a positive balance apply on top of this.
TEST_F(DataGridTest, RowStylesUseThePaletteWithMaroonText) {
    grid.setAuditedColumn("js_man");
    grid.setRowStyle([](int row) { return row == 3 ? GridStyle::Rose : GridStyle::None; });
    grid.setCellBackground([&](int row, const QString& field) {
        return field == "yskye" && rooms->item(row, 2)->data(Qt::DisplayRole).toDouble() > 0
                   ? QColor(Qt::red)
                   : QColor();
    });
    const auto bg = [&](int row, int column) {
        return grid.view()->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    const auto fg = [&](int row) {
        return grid.view()->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(bg(1, 0), QColor(192, 220, 192)); // audited: money green
    EXPECT_EQ(fg(1), QColor(128, 0, 0));
    EXPECT_EQ(bg(3, 0), QColor(241, 201, 213));
    EXPECT_FALSE(bg(2, 0).isValid());
    // Row 2 has no auditor and no style, so neither role returns a valid colour.
    EXPECT_FALSE(fg(2).isValid()); // unstyled rows keep the grid's text colour
    EXPECT_EQ(bg(0, 2), QColor(Qt::red));
    EXPECT_EQ(grid_palette::background(GridStyle::Cream), QColor(240, 233, 213));
    EXPECT_EQ(grid_palette::background(GridStyle::LightYellow), QColor(255, 255, 128));
    EXPECT_EQ(grid_palette::background(GridStyle::White), QColor(255, 255, 255));
}

// The first click may sort either way, so the expected first row follows the indicator: ascending
// puts rent 10 first, descending puts 1200.5 first.
TEST_F(DataGridTest, HeaderClickSortsByValueAfterTheModelsOwnOrder) {
    grid.show();
    EXPECT_EQ(shown(0, 0), QStringLiteral("A栋#101"));
    QHeaderView* header = grid.view()->horizontalHeader();
    const QPoint rent(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rent);
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const QString first = order == Qt::AscendingOrder ? "B栋#9" : "B栋#201";
    EXPECT_EQ(shown(0, 0), first); // 10 before 900, not as text
    // Row selection is by source row and is mapped through the sort in both directions.
    grid.selectSourceRow(2);
    EXPECT_EQ(grid.currentSourceRow(), 2);
}

TEST_F(DataGridTest, ExportHookAndTheTableAsShown) {
    QSignalSpy spy(&grid, &DataGrid::exportRequested);
    grid.requestExport();
    EXPECT_EQ(spy.count(), 1);
    grid.setColumnShown("yskye", false);
    // The header plus four rooms gives five rows, with the hidden balance left out and values
    // formatted as shown on screen.
    const auto table = grid.displayedTable();
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[0], (QStringList{"房号", "每月租金", "有效期"}));
    EXPECT_EQ(table[1], (QStringList{"A栋#101", "1000.00", "2021-03-05"}));
}

// Both proxy layers are checked with fatal testers while filtering, appending a two-cell row to a
// five-column model, sorting, removing, restyling and clearing.
TEST_F(DataGridTest, ProxyModelsKeepTheModelContract) {
    auto* filter = grid.view()->model();
    QAbstractItemModelTester filterTester(filter,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester displayTester(
        qobject_cast<QSortFilterProxyModel*>(filter)->sourceModel(),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setRowFilter([](int row) { return row % 2 == 0; });
    rooms->appendRow({new QStandardItem("C栋#1"), new QStandardItem("5")});
    grid.view()->sortByColumn(1, Qt::DescendingOrder);
    rooms->removeRows(0, 2);
    grid.setRowStyle([](int) { return GridStyle::Cream; });
    rooms->clear();
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST(DataGridQueryTest, QueryTotalsComeFromOneAggregateWithoutReadingEveryRow) {
    TempData data;
    auto db = data.openDb();
    {
        Transaction tx(*db);
        // 500 rows with flag 4 and 100 with flag 2, each with rent 1.005, inserted in one
        // transaction.
        for (int i = 1; i <= 600; ++i)
            db->insert("baseinfo", {{"id", i}, {"flag", i <= 500 ? 4 : 2}, {"expand5", 1.005}});
        tx.commit();
    }
    QueryModel model;
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns(
        {{"id", "编号", ColumnFormat::Number}, {"expand5", "租金", ColumnFormat::Money}});
    grid.setFooterCount("id", "房间数：");
    grid.setFooterSum("expand5");
    ASSERT_EQ(
        loadQuery(*db, model, "select id, expand5 from baseinfo where flag=? order by id", {4}),
        QString());
    // Each amount rounds to whole fen before it is summed, as in the rows.
    EXPECT_EQ(grid.footerText("id"), QStringLiteral("房间数：500"));
    // 1.005 rounds to 1.01 per row, and 500 × 1.01 = 505.00, whereas summing first would give
    // 502.50.
    EXPECT_EQ(grid.footerText("expand5"), QStringLiteral("505.00"));
    // The footer already counts all 500 rows while only the first page has been loaded.
    EXPECT_EQ(grid.rowCount(), QueryModel::kPageRows);

    // Scrolling reads the next page.
    grid.view()->scrollToBottom();
    model.fetchMore({});
    EXPECT_EQ(grid.rowCount(), 500);
    // After fetchMore all 500 rows are present and no more can be fetched.
    EXPECT_FALSE(model.canFetchMore({}));

    // A second query replaces the first, and its 100 rows are counted afresh.
    ASSERT_EQ(loadQuery(*db, model, "select id, expand5 from baseinfo where flag=2 order by id"),
              QString());
    EXPECT_EQ(grid.footerText("id"), QStringLiteral("房间数：100"));
    EXPECT_EQ(grid.shownCaptions(), (QStringList{"编号", "租金"}));

    // A filter decides row by row, so its rows are counted as shown.
    grid.setRowFilter([&model](int r) { return model.row(r).integer("id") <= 510; });
    // The flag 2 rows are ids 501 to 600, so ids up to 510 leave ten rows.
    EXPECT_EQ(grid.footerText("id"), QStringLiteral("房间数：10"));
}

TEST(DataGridQueryTest, AFailingQueryEmptiesTheModelAndReturnsTheMessage) {
    TempData data;
    auto db = data.openDb();
    QueryModel model;
    ASSERT_EQ(loadQuery(*db, model, "select id from baseinfo"), QString());
    // A bad column yields a non-empty message and leaves the model with no columns and no rows.
    EXPECT_FALSE(loadQuery(*db, model, "select nosuch from baseinfo").isEmpty());
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}

// A grid whose query model has not run a query yet must not hang its footer.
TEST(DataGridEmptyQuery, FooterOfAModelWithoutAQuery) {
    DataGrid grid;
    QueryModel model;
    grid.setModel(&model);
    // The columns are named although the empty model has none of them.
    grid.setColumns(roomColumns());
    grid.setFooterCount("code");
    EXPECT_EQ(grid.footerText("code"), "记录数：0");
}
