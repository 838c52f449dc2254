/*
 * Tests the room window TfrmFw, the batch window TfrmPlfh, the base-data editor TfrmBaseinfo
 * opened from the room window, and the rent-step dialog Tfrmzj_dz. They run on the shared window
 * fixture, which supplies the data module dm, the scripted prompt and the widget helpers. Tests
 * drive widgets by object name and check both the prompts shown and the rows stored. Room
 * callbacks such as check-in are injected through TfrmFw::Openers, so a test can see what the
 * window hands on.
 */
#include "building_strip.h"
#include "date_edit.h"
#include "function_codes.h"
#include "number_edit.h"
#include "rent_steps_dialog.h"
#include "room_fixture.h"
#include "room_tool_windows.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

struct RoomWindowTest : WindowTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        WindowTest::SetUp();
        room_fixture::addBase(db());
        // The title is set before any window opens, because the window reads the session when it
        // is built.
        dm->session().functionTitle = QStringLiteral("房屋信息");
    }
    // Shows the window and waits until it is exposed; a child's isVisible stays false while its
    // top-level window is hidden, and the visibility checks depend on that.
    std::unique_ptr<TfrmFw> openRooms(TfrmFw::Openers openers = {}) {
        auto w = std::make_unique<TfrmFw>(*dm, prompt, files, nullptr, std::move(openers));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // findText gives -1 for an unknown text, which leaves the box with no selection; a missing box
    // is ignored.
    static void choose(QWidget& w, const char* name, const QString& text) {
        if (auto* box = find<QComboBox>(w, name))
            box->setCurrentIndex(box->findText(text));
    }
    static QStringList codes(QWidget& w) { return column(w, 1); }
    // The background the grid paints for a room's row in the first column.
    static QColor background(QWidget& w, const QString& code) {
        QTableView* view = grid(w).view();
        // Maps visual header positions to model columns, so the lookup still holds if columns are
        // moved. An unmatched code yields an invalid QColor.
        const int codeColumn = view->horizontalHeader()->logicalIndex(1);
        const int first = view->horizontalHeader()->logicalIndex(0);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, codeColumn).data().toString() == code)
                return view->model()->index(r, first).data(Qt::BackgroundRole).value<QColor>();
        return {};
    }
    // row is a model row and visual is a column's on-screen position.
    static QColor cellBackground(QWidget& w, int row, int visual) {
        QTableView* view = grid(w).view();
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        return view->model()->index(row, logical).data(Qt::BackgroundRole).value<QColor>();
    }
};

} // namespace

TEST_F(RoomWindowTest, ButtonsComeInTheirOrderAndSwitchesShowTheirParts) {
    auto w = openRooms();
    QStringList captions;
    // findChildren with direct children only returns the buttons in their child order, which is
    // the order checked below.
    for (QPushButton* b : find<QPushButton>(*w, "btnCheckIn")
                              ->parentWidget()
                              ->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"入住", "退房", "打印合同", "押金单", "入住收据", "递增设置",
                                     "新增房间", "编辑", "删除", "保存", "取消"}));
    // Rent escalation, multipliers and equipment are off in a fresh install.
    EXPECT_FALSE(find<QPushButton>(*w, "btnSteps")->isVisible());
    EXPECT_FALSE(find<QPushButton>(*w, "btnStepList")->isVisible());
    EXPECT_TRUE(find<QLabel>(*w, "lblPerMonth")->isVisible());
    EXPECT_FALSE(find<QWidget>(*w, "field_bl1")->isVisible());
    EXPECT_FALSE(find<QGroupBox>(*w, "equipmentBox")->isVisible());

    // The flags are set before the second window opens, so only that window shows the step
    // buttons, the field_bl1 field and the equipment box.
    dm->settings().login.isDz = true;
    dm->settings().login.isSb = true;
    dm->settings().login.isSdbl = true;
    auto on = openRooms();
    EXPECT_TRUE(find<QPushButton>(*on, "btnSteps")->isVisible());
    EXPECT_TRUE(find<QPushButton>(*on, "btnStepList")->isVisible());
    EXPECT_FALSE(find<QLabel>(*on, "lblPerMonth")->isVisible());
    EXPECT_TRUE(find<QWidget>(*on, "field_bl1")->isVisible());
    EXPECT_TRUE(find<QGroupBox>(*on, "equipmentBox")->isVisible());
}

TEST_F(RoomWindowTest, ANewRoomIsSavedWithItsBuildingPrefixAndSelected) {
    auto w = openRooms();
    click(*w, "btnAdd");
    EXPECT_TRUE(find<QWidget>(*w, "inputBox")->isEnabled());
    EXPECT_FALSE(grid(*w).isEnabled());
    click(*w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "房号不能为空!");
    type(*w, "field_code", "101");
    choose(*w, "field_expand8", "套房");
    click(*w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "楼栋号不能为空!");
    choose(*w, "field_expand7", "B栋");
    // setCurrentIndex does not emit activated, so the signal is sent by hand. After it, the room
    // takes B栋's rental kind 合租 and property kind 商铺.
    emit find<QComboBox>(*w, "field_expand7")->activated(1);
    type(*w, "field_expand5", "2000");
    type(*w, "field_yj1", "3000");
    type(*w, "field_yj2", "100");
    click(*w, "btnSave");
    ASSERT_FALSE(find<QWidget>(*w, "inputBox")->isEnabled()) << prompt.lastText().toStdString();
    EXPECT_EQ(codes(*w), QStringList({"B栋#101"}));
    EXPECT_EQ(find<QLineEdit>(*w, "field_code")->text(), "B栋#101");
    const auto room = db().selectOne("select * from baseinfo where flag=4");
    EXPECT_EQ(room->text("expand18"), "合租");
    EXPECT_EQ(room->text("tp1"), "商铺");
    EXPECT_EQ(room->text("expand30"), "B栋");
    EXPECT_EQ(room->money("expand5"), Money::fromYuan(2000));
    EXPECT_EQ(room->text("fwlx"), "套房");
    // The total the form never shows is the deposits it does.
    EXPECT_EQ(room->money("expand4"), Money::fromYuan(3100));
}

TEST_F(RoomWindowTest, EditingRenamesAndCancelDiscards) {
    room_fixture::addRoom(db(), 20, "A栋#201", true);
    room_fixture::addHistory(db(), 20, "A栋#201");
    auto w = openRooms();
    click(*w, "btnEdit");
    type(*w, "field_code", "202");
    click(*w, "btnCancel");
    // Cancel brings the field back to the stored code.
    EXPECT_EQ(find<QLineEdit>(*w, "field_code")->text(), "A栋#201");
    click(*w, "btnEdit");
    type(*w, "field_code", "202");
    click(*w, "btnSave");
    // "202" under A栋 becomes A栋#202, and the rename reaches both tenancies and all three bills.
    EXPECT_EQ(codes(*w), QStringList({"A栋#202"}));
    EXPECT_EQ(count("select count(*) from client_into where fw_code='A栋#202'"), 2);
    EXPECT_EQ(count("select count(*) from cb where fw_code='A栋#202'"), 3);
}

TEST_F(RoomWindowTest, BatchCreatedRoomsKeepTheDepositTotalTheFormShows) {
    TfrmPlfh w(*dm, prompt);
    w.show();
    choose(w, "building", "A栋");
    find<QComboBox>(w, "roomType")->setCurrentIndex(0);
    type(w, "numbers", "301,302,");
    const auto deposit = [&](const char* box, const char* amount) {
        type(w, box, amount);
        // Typing alone does not update the total; editingFinished makes the window add the
        // deposits, 3000 + 100 shown as "3100.00".
        emit find<QLineEdit>(w, box)->editingFinished();
    };
    deposit("deposit1", "3000");
    deposit("deposit2", "100");
    EXPECT_EQ(find<QLineEdit>(w, "depositTotal")->text(), "3100.00");
    // Both numbers 301 and 302 get a room, each with the 3100 total.
    click(w, "btnOk");
    EXPECT_EQ(prompt.lastText(), "批量增加完毕!");
    const auto totals = db().select("select expand4 from baseinfo where flag=4 order by id");
    ASSERT_EQ(totals.size(), 2u);
    for (const Row& r : totals)
        EXPECT_EQ(r.money(0), Money::fromYuan(3100));
}

TEST_F(RoomWindowTest, RentedRoomsRefuseDeleteAndCheckInVacantOnesRefuseCheckOut) {
    room_fixture::addRoom(db(), 20, "A栋#201", true);
    room_fixture::addRoom(db(), 21, "A栋#202");
    std::optional<RoomContext> checkedIn;
    TfrmFw::Openers openers;
    openers.checkIn = [&](const RoomContext& room) { checkedIn = room; };
    auto w = openRooms(openers);
    ASSERT_EQ(codes(*w), QStringList({"A栋#201", "A栋#202"}));
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "该房屋已经租出，不能删除，请先进行退房处理，再进行删除！");
    click(*w, "btnCheckIn");
    EXPECT_EQ(prompt.lastText(), "A栋#201房号已出租,请核对!");
    click(*w, "btnCheckOut");
    // Openers only sets checkIn, and check-out on the rented room ends in functions::kNoFunction.
    EXPECT_EQ(prompt.lastText(), functions::kNoFunction);

    // Selects the vacant A栋#202 by its source row.
    grid(*w).selectSourceRow(1);
    click(*w, "btnCheckOut");
    EXPECT_EQ(prompt.lastText(), "A栋#202房号还没出租，请核对!");
    click(*w, "btnContract");
    EXPECT_EQ(prompt.lastText(), "房号还没入住,不能打印");
    click(*w, "btnCheckIn");
    ASSERT_TRUE(checkedIn);
    // The check-in callback receives the chosen room's context, and the form keeps showing that
    // room.
    EXPECT_EQ(checkedIn->id, 21);
    EXPECT_EQ(checkedIn->code, "A栋#202");
    EXPECT_EQ(find<QLineEdit>(*w, "field_code")->text(), "A栋#202");

    // The queued yes answers the delete confirmation, so the vacant room is removed.
    prompt.queueAnswer(true);
    click(*w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该房屋信息");
    EXPECT_EQ(codes(*w), QStringList({"A栋#201"}));
}

TEST_F(RoomWindowTest, RowsAreColouredByRentAndPaidUntilDate) {
    // Three rented rooms: 20 and 21 have different paid-until dates, 21 also has a balance of 12,
    // and 22 has no date; 23 is vacant.
    room_fixture::addRoom(db(), 20, "A栋#201", true);
    room_fixture::addRoom(db(), 21, "A栋#202", true);
    room_fixture::addRoom(db(), 22, "A栋#203", true);
    room_fixture::addRoom(db(), 23, "A栋#204");
    db().exec("update baseinfo set zjyxq='2021-04-01' where id=20");
    db().exec("update baseinfo set zjyxq='2021-03-04', yskye=12 where id=21");
    db().exec("update baseinfo set zjyxq='2021-01-01' where id=23");
    auto w = openRooms();
    EXPECT_EQ(background(*w, "A栋#201"), QColor(192, 220, 192));
    EXPECT_EQ(background(*w, "A栋#202"), QColor(241, 201, 213));
    EXPECT_EQ(background(*w, "A栋#203"), QColor(Qt::white));
    // Only row 1 is red at visual column 5; row 0 is not.
    EXPECT_EQ(cellBackground(*w, 1, 5), QColor(Qt::red));
    EXPECT_NE(cellBackground(*w, 0, 5), QColor(Qt::red));
}

TEST_F(RoomWindowTest, SearchesByRoomInternalCodeClientAndVacancy) {
    room_fixture::addRoom(db(), 20, "A栋#201", true, "K1");
    room_fixture::addRoom(db(), 21, "A栋#202", false, "K2");
    room_fixture::addRoom(db(), 22, "B栋#101", false, "K3");
    room_fixture::addHistory(db(), 20, "A栋#201");
    auto w = openRooms();
    // Only A栋#201 has 王五 as current tenant.
    type(*w, "searchClient", "王五");
    click(*w, "btnSearch");
    EXPECT_EQ(codes(*w), QStringList({"A栋#201"}));
    // A name no current tenant has is left out of the search.
    type(*w, "searchClient", "赵六");
    type(*w, "searchRoom", "A栋");
    click(*w, "btnSearch");
    EXPECT_EQ(codes(*w), QStringList({"A栋#201", "A栋#202"}));
    // The vacant list has the two unrented rooms, in either building.
    click(*w, "btnVacant");
    EXPECT_EQ(codes(*w), QStringList({"A栋#202", "B栋#101"}));
    // The signal is emitted directly, without a mouse click.
    w->findChild<StripLink*>("building_B栋")->clicked();
    EXPECT_EQ(codes(*w), QStringList({"B栋#101"}));
    click(*w, "btnAll");
    EXPECT_EQ(codes(*w).size(), 3);
    // Column 3 shows the current tenant's name, or empty for a vacant room.
    EXPECT_EQ(column(*w, 3), QStringList({"王五", "", ""}));
}

TEST_F(RoomWindowTest, EscAsksBeforeItDiscardsWhatWasTyped) {
    auto w = openRooms();
    const auto escape = [&w] {
        QTest::keyClick(find<QLineEdit>(*w, "field_code"), Qt::Key_Escape);
    };
    // Nothing typed: nothing to ask.
    click(*w, "btnAdd");
    escape();
    EXPECT_FALSE(find<QWidget>(*w, "inputBox")->isEnabled());
    EXPECT_TRUE(prompt.texts().isEmpty());

    click(*w, "btnAdd");
    type(*w, "field_code", "101");
    // Answering no keeps the form open with the typed code.
    prompt.queueAnswer(false);
    escape();
    EXPECT_EQ(prompt.texts(), QStringList{"是否放弃正在输入的房屋信息?"});
    EXPECT_TRUE(find<QWidget>(*w, "inputBox")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(*w, "field_code")->text(), "101");
    prompt.queueAnswer(true);
    escape();
    EXPECT_FALSE(find<QWidget>(*w, "inputBox")->isEnabled());
    // Answering yes discards the input and no room is stored.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=4"), 0);
}

// A landlord on a new database: nothing but what a new database brings.
struct FirstRoomTest : WindowTest {
    ScriptedFileDialogs files;
    // Adds an entry in the base-data editor the add button opens.
    void addInEditor(const QString& column, const QString& text, int expectedCode) {
        whenShown<TfrmBaseinfo>([=, this](TfrmBaseinfo& editor) {
            EXPECT_EQ(dm->session().functionCode, expectedCode);
            click(editor, "btnAdd");
            type(editor, qPrintable(QStringLiteral("field_") + column), text);
            if (column == QLatin1String("expand4")) {
                for (const char* kind : {"field_tp1", "field_expand18"})
                    find<QComboBox>(editor, kind)->setCurrentIndex(0);
                type(editor, "field_code", QStringLiteral("澄岭路1号"));
            }
            click(editor, "btnSave");
            editor.close();
        });
    }
};

TEST_F(FirstRoomTest, ANewDatabaseBringsRoomTypesAndPaymentMethods) {
    // A fresh database brings five room types (flag 13) and four payment methods (flag 305).
    EXPECT_EQ(joined(db(), "select code from baseinfo where flag=13 order by id"),
              "住宅,单间,一室一厅,两室一厅,商铺");
    EXPECT_EQ(joined(db(), "select code from baseinfo where flag=305 order by id"),
              "现金,微信,支付宝,银行转账");
}

TEST_F(FirstRoomTest, TheFirstRoomIsSavedWithoutLeavingTheRoomWindow) {
    dm->session().functionCode = functions::Rooms;
    dm->session().functionTitle = QStringLiteral("房屋信息");
    TfrmFw w(*dm, prompt, files);
    click(w, "btnAdd");
    type(w, "field_code", "101");
    auto* roomType = find<QComboBox>(w, "field_expand8");
    // The combo lists the five room types a new database brings.
    EXPECT_EQ(roomType->count(), 5);
    roomType->setCurrentIndex(roomType->findText("单间"));

    addInEditor("expand4", "A栋", functions::Buildings);
    click(w, "btnAddBuilding");
    // The building just added becomes the choice, and the session's function code goes back to
    // Rooms afterwards.
    EXPECT_EQ(find<QComboBox>(w, "field_expand7")->currentText(), "A栋");
    EXPECT_EQ(roomType->currentText(), "单间"); // the other choice stays
    EXPECT_EQ(dm->session().functionCode, functions::Rooms);

    addInEditor("code", "三室一厅", functions::RoomTypes);
    click(w, "btnAddRoomType");
    EXPECT_EQ(roomType->currentText(), "三室一厅");
    EXPECT_EQ(dm->session().functionTitle, "房屋信息");

    // The save gives no prompt. The room gets A栋's prefix, the new type's text, and expand18 of
    // 房屋出租 after the editor picked the first entry in each kind list.
    click(w, "btnSave");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    const auto room = db().selectOne("select * from baseinfo where flag=4");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->text("code"), "A栋#101");
    EXPECT_EQ(room->text("fwlx"), "三室一厅");
    EXPECT_EQ(room->text("expand18"), "房屋出租");
    EXPECT_EQ(room->text("expand30"), "A栋");
}

TEST_F(FirstRoomTest, TheAddButtonsNeedTheRightOfTheirList) {
    TfrmFw w(*dm, prompt, files);
    click(w, "btnAdd");
    // Without isby2 and isby25, each add button shows its own refusal, in click order.
    dm->session().rights.remove("isby2");
    dm->session().rights.remove("isby25");
    click(w, "btnAddRoomType");
    click(w, "btnAddBuilding");
    EXPECT_EQ(prompt.texts(), QStringList({"你没有基础设置权力，不能进行操作！",
                                           "你没有房屋楼栋权力，不能进行操作！"}));
    // Closing the editor without a save leaves the choice alone.
    dm->session().rights.insert("isby2");
    auto* roomType = find<QComboBox>(w, "field_expand8");
    roomType->setCurrentIndex(1);
    whenShown<TfrmBaseinfo>([](TfrmBaseinfo& editor) { editor.close(); });
    click(w, "btnAddRoomType");
    // Index 1 is 单间; closing the editor without saving leaves that choice.
    EXPECT_EQ(roomType->currentText(), "单间");
}

// Starting from a rent of 2000: ticking step one proposes a date one year after the clock's day,
// and step two two years, each at the current rent.
TEST(RentStepsDialogTest, TickingProposesAndConfirmChecksTheSpacing) {
    FixedClock clock(QDate(2021, 3, 5));
    ScriptedPrompt prompt;
    Tfrmzj_dz dialog(clock, prompt, Money::fromYuan(2000), {}, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QCheckBox*>("step1"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QCheckBox*>("step2"), Qt::LeftButton);
    RentSteps steps = dialog.steps();
    EXPECT_EQ(steps[0].date, QDate(2022, 3, 5));
    EXPECT_EQ(steps[0].rent, Money::fromYuan(2000));
    EXPECT_EQ(steps[1].date, QDate(2023, 3, 5));
    EXPECT_EQ(steps[1].rent, Money::fromYuan(2000));

    // A date2 one day short of a year after date1 is refused and the dialog stays open; exactly
    // one year apart is accepted.
    dialog.findChild<DateEdit*>("date2")->setValue(QDate(2023, 3, 4));
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "递增日期二必须大于递增日期一 : 1年以上");
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<DateEdit*>("date2")->setValue(QDate(2023, 3, 5));
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
