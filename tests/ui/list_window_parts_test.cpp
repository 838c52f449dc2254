/*
 * Tests three pieces shared by list windows. GridLayoutKeeper ties a dialog and its grid to the
 * layout store: apply loads the operator's layout, and the layout is saved when the dialog
 * finishes, or when the keeper is destroyed if it never finished. GridQuery runs a query into a
 * QueryModel, keeps it for reruns, reselects a row by id, shows failures through the prompt and
 * calls back after each run. buildActionRow and buildPopupMenu turn spec lists into named buttons,
 * a help link and menu actions.
 */
#include "action_row.h"
#include "data_grid.h"
#include "grid_layout_keeper.h"
#include "grid_reload.h"
#include "layout_fixture.h"
#include "query_model.h"
#include "record_form.h"
#include "scripted_prompt.h"
#include "temp_data.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const LayoutKey kZhang{"TfrmFw", "grid", "张三"};

// A list window as the windows build it: a dialog owning its grid.
struct ListDialog {
    QDialog window;
    QStandardItemModel model{0, 3};
    // The dialog is the grid's parent and deletes it.
    DataGrid* grid = new DataGrid(&window);
    ListDialog() {
        model.setHorizontalHeaderLabels({"code", "zkhname", "yskye"});
        grid->setModel(&model);
        grid->setColumns({{"code", "房号", ColumnFormat::Text, 100},
                          {"zkhname", "客户", ColumnFormat::Text, 120},
                          {"yskye", "结余", ColumnFormat::Money, 70}});
    }
    int width(int column) const { return grid->view()->horizontalHeader()->sectionSize(column); }
};

struct GridLayoutKeeperTest : LayoutFixture {
    // The operator has customised the grid once: rows exist, 客户 hidden.
    void customise(DataGrid& grid) {
        store.ensureFieldRows(kZhang, grid.layoutColumns(), GridLayoutStore::RowKind::Full);
        store.setShown(kZhang, "客户", false);
    }
    // Returns -1 when no saved entry has the caption or its width is unreadable.
    int savedWidth(const QString& caption) const {
        for (const LayoutEntry& e : store.readLayout(kZhang))
            if (e.caption == caption)
                return e.width.value_or(-1);
        return -1;
    }
};

} // namespace

TEST_F(GridLayoutKeeperTest, SavesTheLayoutAsTheWindowClosedNotAsItIsDestroyed) {
    ListDialog list;
    customise(*list.grid);
    {
        GridLayoutKeeper keeper(list.window, *list.grid, db.get(), kZhang);
        keeper.apply();
        // apply hid 客户, which customise had marked hidden.
        EXPECT_EQ(list.grid->shownCaptions(), (QStringList{"房号", "结余"}));
        list.grid->view()->horizontalHeader()->resizeSection(0, 150);
        // Finishing the dialog is what triggers the save, so the 150 is stored right away.
        list.window.done(QDialog::Accepted);
        EXPECT_EQ(savedWidth("房号"), 150);
        // What happens to a closed window before it goes is not the operator's layout.
        list.grid->view()->horizontalHeader()->resizeSection(0, 30);
    }
    // Neither the later resize to 30 nor the keeper's destruction changed the stored 150.
    EXPECT_EQ(savedWidth("房号"), 150);

    ListDialog reopened;
    GridLayoutKeeper keeper(reopened.window, *reopened.grid, db.get(), kZhang);
    keeper.apply();
    EXPECT_EQ(reopened.width(0), 150);
    EXPECT_EQ(reopened.grid->shownCaptions(), (QStringList{"房号", "结余"}));
}

TEST_F(GridLayoutKeeperTest, AWindowDestroyedWithoutClosingStillSaves) {
    ListDialog list;
    customise(*list.grid);
    {
        GridLayoutKeeper keeper(list.window, *list.grid, db.get(), kZhang);
        keeper.apply();
        list.grid->view()->horizontalHeader()->resizeSection(2, 95);
    }
    // Without a done call, the keeper's destruction is what stored the 95.
    EXPECT_EQ(savedWidth("结余"), 95);
}

TEST_F(GridLayoutKeeperTest, WithoutALayoutDatabaseTheGridKeepsItsColumns) {
    ListDialog list;
    customise(*list.grid);
    // With a null database, apply leaves 客户 shown and closing saves nothing, so the stored width
    // stays at the 100 written by customise.
    GridLayoutKeeper keeper(list.window, *list.grid, nullptr, kZhang);
    keeper.apply();
    list.grid->view()->horizontalHeader()->resizeSection(0, 150);
    list.window.done(QDialog::Rejected);
    EXPECT_EQ(list.grid->shownCaptions(), (QStringList{"房号", "客户", "结余"}));
    EXPECT_EQ(savedWidth("房号"), 100);
}

namespace {

struct GridQueryTest : ::testing::Test {
    TempData data;
    // query comes last because it holds references to grid, model, db and prompt, all of which are
    // built before it.
    std::unique_ptr<Database> db = data.openDb();
    ScriptedPrompt prompt;
    QueryModel model;
    DataGrid grid;
    int shown = 0;
    // The callback counts how often the window would refresh its boxes after a run.
    GridQuery query{grid, model, *db, prompt, [this] { ++shown; }};

    GridQueryTest() {
        grid.setModel(&model);
        // The rows 10, 20 and 30 are written in one transaction and committed before any test
        // queries.
        Transaction tx(*db);
        for (int id : {10, 20, 30})
            db->insert("baseinfo", {{"id", id}, {"flag", 2}, {"code", QString::number(id)}});
        tx.commit();
    }
    // 0 stands for no current row.
    qint64 currentId() const { return query.currentRow() ? query.currentRow()->integer("id") : 0; }
    void listRooms() { query.run("select id, code from baseinfo where flag=? order by id", {2}); }
};

} // namespace

TEST_F(GridQueryTest, ARunShowsTheFirstRow) {
    listRooms();
    EXPECT_EQ(currentId(), 10);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(prompt.entries().isEmpty());
}

TEST_F(GridQueryTest, RerunningKeepsTheQueryAndFindsTheWrittenRowAgain) {
    listRooms();
    db->insert("baseinfo", {{"id", 5}, {"flag", 2}, {"code", "5"}});
    db->insert("baseinfo", {{"id", 6}, {"flag", 3}, {"code", "other kind"}});
    // rerunAt repeats the kept query with flag 2, so row 5 joins while row 6 stays out, and then
    // selects id 30.
    query.rerunAt(30);
    EXPECT_EQ(currentId(), 30);
    EXPECT_EQ(model.rowCount(), 4); // the same filter, the new row included
    EXPECT_EQ(shown, 2);

    // No row has id 99, so the first row in id order, 5, becomes current; rerun without an id
    // keeps the current row.
    query.rerunAt(99); // gone meanwhile: the first row
    EXPECT_EQ(currentId(), 5);
    query.rerun();
    EXPECT_EQ(currentId(), 5);
    // One callback per run: listRooms plus three reruns make 4.
    EXPECT_EQ(shown, 4);
}

TEST_F(GridQueryTest, AFailingQueryIsShownAndLeavesNoCurrentRow) {
    listRooms();
    // The failed run leaves exactly one warning and no current row, and the callback still fires.
    query.run("select nosuch from baseinfo");
    ASSERT_EQ(prompt.entries().size(), 1);
    EXPECT_EQ(prompt.entries().first().kind, ScriptedPrompt::Kind::Warning);
    EXPECT_TRUE(prompt.lastText().startsWith("数据库操作失败："));
    EXPECT_FALSE(query.currentRow());
    EXPECT_EQ(shown, 2); // the window clears its boxes
}

TEST(ActionRowTest, ButtonsFollowTheFormModeAndEndWithTheHelpLink) {
    QWidget window;
    RecordForm form;
    ButtonTable buttons;
    QStringList ran;
    int helped = 0;
    // A spec is object name, text, action and an optional flag; the false flag puts 保存 among the
    // controls enabled only while editing, as the checks below show.
    QWidget* row = buildActionRow(&window, form, buttons,
                                  {
                                      {"btnAdd", "新增", [&] { ran << "add"; }},
                                      {"btnSave", "保存", [&] { ran << "save"; }, false},
                                      {"btnPrint", "打印", {}},
                                  },
                                  [&] { ++helped; });
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    ASSERT_TRUE(layout);
    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget())
            order << w->objectName();
    // Buttons keep spec order and the help label comes last.
    EXPECT_EQ(order, (QStringList{"btnAdd", "btnSave", "btnPrint", "lblHelp"}));
    EXPECT_EQ(buttons.size(), 3);
    QPushButton* add = buttons.value("btnAdd");
    QPushButton* save = buttons.value("btnSave");
    EXPECT_EQ(add->text(), "新增");
    // Buttons are created without autoDefault.
    EXPECT_FALSE(add->autoDefault());

    form.leaveEdit();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    form.enterEdit();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    save->click();
    buttons.value("btnPrint")->click(); // no action: nothing runs
    EXPECT_EQ(ran, QStringList{"save"});

    // Activating the help link runs the help callback once.
    emit window.findChild<QLabel*>("lblHelp")->linkActivated("help");
    EXPECT_EQ(helped, 1);
}

TEST(ActionRowTest, NoHelpLinkWithoutHelp) {
    QWidget window;
    RecordForm form;
    ButtonTable buttons;
    buildActionRow(&window, form, buttons, {{"btnAdd", "新增", [] {}}});
    // Without a help callback no lblHelp label is created.
    EXPECT_EQ(window.findChild<QLabel*>("lblHelp"), nullptr);
}

TEST(ActionRowTest, PopupMenuEntriesAreNamedAndRun) {
    QWidget window;
    QStringList ran;
    QMenu* menu =
        buildPopupMenu(&window, {{"actEdit", "编辑", [&] { ran << "edit"; }},
                                 {"actColumns", "定义显示字段", [&] { ran << "columns"; }}});
    EXPECT_EQ(menu->objectName(), "popupMenu");
    ASSERT_EQ(menu->actions().size(), 2);
    // Actions keep spec order and carry the spec's object name and text.
    EXPECT_EQ(menu->actions()[1]->objectName(), "actColumns");
    EXPECT_EQ(menu->actions()[1]->text(), "定义显示字段");
    menu->actions()[1]->trigger();
    EXPECT_EQ(ran, QStringList{"columns"});
}
