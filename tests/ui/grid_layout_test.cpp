/*
 * Drives DataGrid against GridLayoutStore the way a window does. Each RoomList is one opening of a
 * four-column room list, customise makes the operator's rows from the grid's own columns, and
 * applyLayout and saveLayout carry widths, order and shown flags between header and store. Later
 * openings read what earlier ones saved, kept apart per operator. Further tests cover columns
 * without rows, widths of hidden columns, the journal's hide-only path, a missing database and bad
 * layout entries.
 */
#include "data_grid.h"
#include "layout_fixture.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const LayoutKey kZhang{"frmFw", "cxGrid1DBTableView1", "张三"};
const LayoutKey kLi{"frmFw", "cxGrid1DBTableView1", "李四"};

// A room list as a window would open it: a fresh grid per opening.
struct RoomList {
    // The four model columns are matched to grid columns by field name in setColumns.
    QStandardItemModel model{0, 4};
    DataGrid grid;
    RoomList() {
        model.setHorizontalHeaderLabels({"expand7", "code", "zkhname", "yskye"});
        grid.setModel(&model);
        // Design widths 80, 100, 120 and 70 are what a column gets when no saved width applies.
        grid.setColumns({{"expand7", "楼栋号", ColumnFormat::Text, 80},
                         {"code", "房号", ColumnFormat::Text, 100},
                         {"zkhname", "客户", ColumnFormat::Text, 120},
                         {"yskye", "结余", ColumnFormat::Money, 70}});
    }
    // Both helpers take logical indexes in setColumns order; position gives the visual index after
    // any moves.
    int width(int column) { return grid.view()->horizontalHeader()->sectionSize(column); }
    int position(int column) { return grid.view()->horizontalHeader()->visualIndex(column); }
};

struct GridLayoutTest : LayoutFixture {
    void customise(const LayoutKey& key, RoomList& list) {
        store.ensureFieldRows(key, list.grid.layoutColumns(), GridLayoutStore::RowKind::Full);
    }
};

} // namespace

TEST_F(GridLayoutTest, TwoOperatorsKeepTheirOwnLayoutOfOneGrid) {
    {
        RoomList zhang;
        customise(kZhang, zhang);
        store.setShown(kZhang, "结余", false);
        zhang.grid.applyLayout(store, kZhang);
        QHeaderView* h = zhang.grid.view()->horizontalHeader();
        h->resizeSection(1, 150);
        // The visual index of logical column 2 is looked up first because moveSection takes visual
        // indexes.
        h->moveSection(h->visualIndex(2), 0); // 客户 first
        zhang.grid.saveLayout(store, kZhang);
    }
    {
        RoomList li;
        customise(kLi, li);
        li.grid.view()->horizontalHeader()->resizeSection(0, 40);
        li.grid.saveLayout(store, kLi);
    }
    RoomList zhang;
    zhang.grid.applyLayout(store, kZhang);
    // Captions follow visual order and leave out 结余, hidden for this operator; width 0 keeps its
    // design 80 because only column 1 was resized.
    EXPECT_EQ(zhang.grid.shownCaptions(), (QStringList{"客户", "楼栋号", "房号"}));
    EXPECT_EQ(zhang.width(1), 150);
    EXPECT_EQ(zhang.width(0), 80);

    RoomList li;
    li.grid.applyLayout(store, kLi);
    // This operator's rows came from the unmoved grid, so all four show in design order, and only
    // width 0 differs from design.
    EXPECT_EQ(li.grid.shownCaptions(), (QStringList{"楼栋号", "房号", "客户", "结余"}));
    EXPECT_EQ(li.width(0), 40);
    EXPECT_EQ(li.width(1), 100);
}

TEST_F(GridLayoutTest, ANewOperatorSeesEveryColumnUntilTheFirstCustomisation) {
    {
        RoomList zhang;
        customise(kZhang, zhang);
        store.setShown(kZhang, "客户", false);
    }
    RoomList newcomer;
    // An operator with no rows sees every column although another operator hid 客户, and saving for
    // them makes no rows.
    newcomer.grid.applyLayout(store, LayoutKey{"frmFw", "cxGrid1DBTableView1", "王五"});
    EXPECT_EQ(newcomer.grid.shownCaptions(), (QStringList{"楼栋号", "房号", "客户", "结余"}));
    newcomer.grid.saveLayout(store, LayoutKey{"frmFw", "cxGrid1DBTableView1", "王五"});
    EXPECT_EQ(rowCount({"frmFw", "cxGrid1DBTableView1", "王五"}), 0);
}

TEST_F(GridLayoutTest, WidthsOfAColumnWithoutARowAreNotSaved) {
    {
        RoomList zhang;
        // Rows made when the grid had no 结余 column yet.
        auto columns = zhang.grid.layoutColumns();
        // Dropping the last column leaves 结余 without a row.
        columns.pop_back();
        store.ensureFieldRows(kZhang, columns, GridLayoutStore::RowKind::Full);
        QHeaderView* h = zhang.grid.view()->horizontalHeader();
        h->resizeSection(3, 200);
        h->resizeSection(0, 60);
        zhang.grid.saveLayout(store, kZhang);
    }
    RoomList zhang;
    zhang.grid.applyLayout(store, kZhang);
    // The 200 given to column 3 had no row to go to, so it reopens at its design 70, while column
    // 0 keeps its 60 and no fourth row appears.
    EXPECT_EQ(zhang.width(3), 70);
    EXPECT_EQ(zhang.width(0), 60);
    EXPECT_EQ(rowCount(kZhang), 3);
}

TEST_F(GridLayoutTest, AHiddenColumnKeepsItsWidthForWhenItIsShownAgain) {
    {
        RoomList zhang;
        customise(kZhang, zhang);
        store.setShown(kZhang, "客户", false);
        zhang.grid.applyLayout(store, kZhang);
        // The save runs while 客户 is hidden.
        zhang.grid.saveLayout(store, kZhang);
    }
    store.setShown(kZhang, "客户", true);
    RoomList zhang;
    zhang.grid.applyLayout(store, kZhang);
    EXPECT_TRUE(zhang.grid.isColumnShown("客户"));
    // Shown again, 客户 comes back at its design 120, so the save made while it was hidden left its
    // stored width alone.
    EXPECT_EQ(zhang.width(2), 120);
}

TEST_F(GridLayoutTest, JournalHiddenColumnsStayHiddenWhileTheWindowIsOpen) {
    const LayoutKey journal{"frmCwls", "cxGrid1DBBandedTableView1", "张三"};
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"a", "b", "c"});
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"a", "金额"}, {"b", "金额合计"}, {"c", "房号"}});
    store.ensureFieldRows(journal, grid.layoutColumns(), GridLayoutStore::RowKind::CaptionOnly);
    store.setShown(journal, "金额合计", false);
    // Hiding 金额合计 also hides 金额, because 金额 is contained in the hidden caption.
    grid.applyHiddenColumns(store, journal);
    EXPECT_EQ(grid.shownCaptions(), QStringList{"房号"});
    store.setShown(journal, "金额合计", true);
    // applyHiddenColumns only hides: with 金额合计 shown again in the store, a second call brings
    // neither column back.
    grid.applyHiddenColumns(store, journal);
    EXPECT_EQ(grid.shownCaptions(), QStringList{"房号"});
}

TEST_F(GridLayoutTest, WithoutALayoutDatabaseTheGridKeepsItsDesign) {
    RoomList list;
    // The resize comes before apply and save, so any change to the 33 would have to come from the
    // null store.
    list.grid.view()->horizontalHeader()->resizeSection(0, 33);
    list.grid.applyLayout(noStore, kZhang);
    list.grid.saveLayout(noStore, kZhang);
    EXPECT_EQ(list.grid.shownCaptions(), (QStringList{"楼栋号", "房号", "客户", "结余"}));
    EXPECT_EQ(list.width(0), 33);
}

TEST_F(GridLayoutTest, UnreadableOrOutOfRangeEntriesDoNotBreakTheGrid) {
    RoomList list;
    // Width 0 and position 99 on 结余, unreadable numbers on 房号 and a caption the grid lacks are all
    // passed over, so design order, widths and shown flags stay.
    list.grid.applyEntries(layout_text::parse("结余&0&1&99,房号&abc&1&x,没有&50&0&0,"));
    EXPECT_EQ(list.grid.shownCaptions(), (QStringList{"楼栋号", "房号", "客户", "结余"}));
    EXPECT_EQ(list.width(3), 70); // a zero width would make a shown column vanish
    EXPECT_EQ(list.width(1), 100);
}
