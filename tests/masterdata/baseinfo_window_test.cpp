/*
 * Drives TfrmBaseinfo pages through the WindowTest helpers: open builds the window for a function
 * code, click and type act on named children, grid and column read the rows shown, and prompt
 * records every message while answering questions from a queue. Each test checks what the window
 * shows as well as what reached the database, such as saved rows, log1 entries and the session's
 * function code.
 */
#include "window_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

using namespace baseinfo;

// A second row with a name that already exists is refused. The window stays in edit mode with the
// entry kept, so changing the name and saving again succeeds.
TEST_F(WindowTest, RoomTypesAddSaveRefuseDuplicateAndDelete) {
    db().exec("delete from baseinfo where flag=13"); // none of the types a new database brings
    auto w = open(RoomType);
    EXPECT_EQ(w->windowTitle(), "房屋类型");
    EXPECT_FALSE(find<QWidget>(*w, "inputBox")->isEnabled());

    click(*w, "btnAdd");
    EXPECT_TRUE(find<QWidget>(*w, "inputBox")->isEnabled());
    EXPECT_FALSE(grid(*w).isEnabled());
    type(*w, "field_code", "住宅");
    click(*w, "btnSave");
    EXPECT_FALSE(find<QWidget>(*w, "btnSave")->isEnabled());
    EXPECT_EQ(column(*w, 0), QStringList({"住宅"}));

    click(*w, "btnAdd");
    type(*w, "field_code", "住宅");
    click(*w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "房屋类型已经存在,请输入其他房屋类型");
    EXPECT_TRUE(find<QWidget>(*w, "btnSave")->isEnabled()); // still editing
    type(*w, "field_code", "商铺");
    click(*w, "btnSave");
    EXPECT_EQ(column(*w, 0), QStringList({"住宅", "商铺"}));
    EXPECT_EQ(grid(*w).footerText("code"), "记录数：2");

    // Renaming the selected row to its own name goes through.
    click(*w, "btnEdit");
    click(*w, "btnSave");
    EXPECT_FALSE(find<QWidget>(*w, "btnSave")->isEnabled());

    // A room row whose expand8 holds the type's id makes that type count as used, so its delete is
    // refused without a question. The unused type is deleted only after a yes, and that delete
    // leaves one log1 entry.
    const qint64 used = db().scalar("select id from baseinfo where code='住宅'").toLongLong();
    db().exec("insert into baseinfo(id,flag,code,expand8) values(900,4,'A栋#1',?)", {used});
    grid(*w).selectSourceRow(0);
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "房屋类型已经使用,不能进行删除!");
    grid(*w).selectSourceRow(1);
    prompt.queueAnswer(true);
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该房屋类型");
    EXPECT_EQ(column(*w, 0), QStringList({"住宅"}));
    EXPECT_EQ(count("select count(*) from log1 where gn='房屋类型' and dz='删除'"), 1);
}

TEST_F(WindowTest, ReservationsAddSearchOffsetAndDelete) {
    db().exec("insert into baseinfo(id,flag,code,expand30) values(500,4,'A栋#101','A栋')");
    auto w = open(Reservation);
    // The room chooser is replaced, so btnPickRoom returns room 500 without opening a dialog.
    w->setRoomChooser([] {
        RoomContext room;
        room.id = 500;
        room.code = "A栋#101";
        room.office = "A栋";
        return std::optional<RoomContext>(room);
    });
    click(*w, "btnAdd");
    type(*w, "field_name", "王五");
    click(*w, "btnPickRoom");
    type(*w, "field_expand1", "13800001111");
    type(*w, "field_expand12", "500");
    click(*w, "btnSave");
    // An empty prompt.entries() means the save raised no message at all.
    ASSERT_TRUE(prompt.entries().isEmpty()) << prompt.lastText().toStdString();
    const Row saved = *db().selectOne("select * from baseinfo where flag=29");
    EXPECT_EQ(saved.integer("bm_id"), 500);
    EXPECT_EQ(saved.text("expand30"), "A栋");
    EXPECT_EQ(saved.text("dj_h"), "Djd0000001");
    EXPECT_DOUBLE_EQ(saved.number("expand12"), 500);
    // Saving a reservation also writes into the chosen room's tp the text 定房, followed by the name
    // and the phone.
    EXPECT_EQ(db().scalar("select tp from baseinfo where id=500").toString(),
              "定房王五13800001111");

    type(*w, "searchName", "李");
    click(*w, "btnSearch");
    EXPECT_EQ(grid(*w).rowCount(), 0);
    type(*w, "searchName", "王");
    click(*w, "btnSearch");
    ASSERT_EQ(grid(*w).rowCount(), 1);

    // Offsetting writes a second reservation with the negative amount and the next document
    // number. The amount footer therefore sums 500 and -500 to 0.00, while the count footer shows
    // 2.
    prompt.queueAnswer(true);
    click(*w, "btnOffset");
    EXPECT_EQ(prompt.lastText(), "是否要对冲该定金金额");
    EXPECT_EQ(grid(*w).rowCount(), 2);
    EXPECT_EQ(grid(*w).footerText("expand12"), "0.00");
    EXPECT_EQ(grid(*w).footerText("name"), "订房数：2");
    EXPECT_EQ(db().scalar("select dj_h from baseinfo where flag=29 and expand12<0").toString(),
              "Djd0000002");

    // A no answer leaves both rows in place; only the yes deletes the selected one.
    grid(*w).selectSourceRow(1);
    prompt.queueAnswer(false);
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该订房");
    EXPECT_EQ(count("select count(*) from baseinfo where flag=29"), 2);
    prompt.queueAnswer(true);
    click(*w, "btnDelete");
    EXPECT_EQ(grid(*w).rowCount(), 1);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=29"), 1);
}

// The password is stored as an argon2 hash and the box is emptied after saving; the grid masks the
// new operator's password as ******. The first row, system, cannot be deleted.
TEST_F(WindowTest, OperatorPageHidesPasswordsAndKeepsSystem) {
    auto w = open(Operator);
    EXPECT_EQ(grid(*w).shownCaptions().mid(0, 3), QStringList({"操作员", "密码", "基础设置"}));
    click(*w, "btnAdd");
    type(*w, "field_code", "小王");
    type(*w, "field_expand1", "secret");
    find<QAbstractButton>(*w, "field_isby8")->setChecked(true);
    click(*w, "btnSave");
    ASSERT_EQ(grid(*w).rowCount(), 2);
    EXPECT_EQ(column(*w, 1), QStringList({"", "******"}));
    const Row op = *db().selectOne("select * from baseinfo where code='小王'");
    EXPECT_TRUE(op.text("expand1").startsWith("$argon2"));
    EXPECT_TRUE(op.boolean("isby8"));
    EXPECT_TRUE(find<QLineEdit>(*w, "field_expand1")->text().isEmpty());

    grid(*w).selectSourceRow(0);
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "system操作员不能删除,只能修改密码!");
    EXPECT_EQ(count("select count(*) from baseinfo where flag=9"), 2);
}

// While adding, the grid, btnDelete and every action of the popup menu are disabled. Cancelling
// restores them and writes nothing.
TEST_F(WindowTest, EditModeDisablesTheGridAndItsPopupMenu) {
    auto w = open(IncomeType);
    auto* menu = find<QMenu>(*w, "popupMenu");
    EXPECT_TRUE(menu->actions().first()->isEnabled());
    click(*w, "btnAdd");
    EXPECT_FALSE(grid(*w).isEnabled());
    EXPECT_FALSE(find<QWidget>(*w, "btnDelete")->isEnabled());
    for (QAction* a : menu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    click(*w, "btnCancel");
    EXPECT_TRUE(grid(*w).isEnabled());
    EXPECT_TRUE(menu->actions().last()->isEnabled());
    EXPECT_EQ(count("select count(*) from baseinfo where flag=114"), 0);
}

// After closing, the session holds 109 in place of OtherExpense, the code that open had set.
TEST_F(WindowTest, ClosingGivesThePreviousFunctionCodeBack) {
    auto w = open(OtherExpense);
    EXPECT_EQ(dm->session().functionCode, OtherExpense);
    w->close();
    EXPECT_EQ(dm->session().functionCode, 109);
}

// With no rows, the print button only reports that there is nothing to print. The row inserted
// afterwards appears only once btnSearch reloads, and the hook then receives its flag 8 and id 77.
TEST_F(WindowTest, PrintsGoToTheHookWithTheRowsKind) {
    auto w = open(OtherIncome);
    click(*w, "btnPrintIncome");
    EXPECT_EQ(prompt.lastText(), "没有数据打印");

    db().exec("insert into baseinfo(id,flag,code,expand9,expand12) "
              "values(77,8,'A栋#1','2021-03-02',10)");
    click(*w, "btnSearch");
    std::vector<std::pair<int, qint64>> printed;
    w->setPrintHook([&printed](int flag, qint64 id) { printed.emplace_back(flag, id); });
    click(*w, "btnPrintIncome");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], std::make_pair(8, qint64(77)));
}

// Auditing puts the current operator into js_man. Once another operator is in the session, btnEdit
// is refused and the window stays out of edit mode.
TEST_F(WindowTest, IncomeAuditLocksTheRowForOthers) {
    db().exec("insert into baseinfo(id,flag,code,expand9,expand12) "
              "values(77,8,'A栋#1','2021-03-02',10)");
    auto w = open(OtherIncome);
    ASSERT_EQ(grid(*w).rowCount(), 1);
    click(*w, "btnAudit");
    EXPECT_EQ(prompt.lastText(), "审核成功！");
    EXPECT_EQ(find<QLineEdit>(*w, "field_js_man")->text(), "system");
    dm->session().operatorName = "王出纳";
    click(*w, "btnEdit");
    EXPECT_EQ(prompt.lastText(), "该数据已经审核，你没有权力操作数据!");
    EXPECT_FALSE(find<QWidget>(*w, "btnSave")->isEnabled());
}

// Looking up by document number opens the expense window with just that document; whenShown reads
// the window while it is shown and then closes it. Meanwhile the session holds OtherExpense, and
// afterwards all three session fields are back as they were, previousFunctionCode included.
TEST_F(WindowTest, JournalOpensOneDocumentAndGetsItsFunctionBack) {
    db().exec(
        "insert into baseinfo(id,flag,name,expand9,dj_h) values"
        "(101,23,'修水管','2020-01-02','Zcd0000001'),(102,23,'换灯泡','2021-03-02','Zcd0000002')");
    Session& s = dm->session();
    s.previousFunctionCode = 68;
    s.functionCode = 2;
    s.functionTitle = "财务流水帐";
    QString caption;
    QStringList listed;
    int codeWhileOpen = 0;
    whenShown<TfrmBaseinfo>(
        [&](TfrmBaseinfo& w) {
            caption = w.windowTitle();
            listed = column(w, 0);
            codeWhileOpen = dm->session().functionCode;
        },
        Then::Close);
    TfrmBaseinfo::Options lookup;
    lookup.documentNumber = "Zcd0000001";
    openBaseinfoWindowFor(*dm, prompt, nullptr, OtherExpense, lookup);
    EXPECT_EQ(caption, "支出");
    EXPECT_EQ(listed, QStringList({"修水管"}));
    EXPECT_EQ(codeWhileOpen, OtherExpense);
    EXPECT_EQ(s.functionCode, 2);
    EXPECT_EQ(s.previousFunctionCode, 68);
    EXPECT_EQ(s.functionTitle, "财务流水帐");
}

// In browse mode the main_tree combo shows the type name for id 40. The three boxes filled by
// pickers are read-only, take no focus and have a base colour that is not white.
TEST_F(WindowTest, IncomeShowsItsTypeInBrowseModeAndPickerBoxesAreReadOnly) {
    db().exec("insert into baseinfo(id,flag,code) values(40,114,'停车费'),(41,114,'押金')");
    db().exec("insert into baseinfo(id,flag,code,main_tree,expand9,expand12) "
              "values(77,8,'A栋#1',40,'2021-03-02',10)");
    auto w = open(OtherIncome);
    ASSERT_EQ(grid(*w).rowCount(), 1);
    EXPECT_EQ(find<QComboBox>(*w, "field_main_tree")->currentText(), "停车费");
    for (const char* name : {"field_code", "field_expand3", "field_js_man"}) {
        auto* box = find<QLineEdit>(*w, name);
        EXPECT_TRUE(box->isReadOnly()) << name;
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << name;
        EXPECT_NE(box->palette().color(QPalette::Base), QColor(Qt::white)) << name;
    }
}
