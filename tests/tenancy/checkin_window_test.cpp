#include "checkin_window.h"
#include "client_selection_window.h"
#include "date_edit.h"
#include "gui_test.h"
#include "number_edit.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"
#include "tenancy_openers.h"

#include <QComboBox>
#include <QTimer>

namespace {

struct CheckinWindowTest : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db().exec("insert into baseinfo(id,flag,code,expand7,expand30,bm_id,expand5,expand4,yj1,"
                  "expand13) values(101,4,'A#101','A栋','东区',1,3000,'500',500,30)");
        db().exec("insert into baseinfo(id,flag,name,expand2,expand4) values"
                  "(201,2,'张三','110101199003071234','13800000001'),"
                  "(202,2,'李四','110101198001011234','13900000002')");
        db().exec("insert into baseinfo(id,flag,code) values(31,305,'现金'),(32,305,'转账')");
        db().exec("update cs set mrjz=0");
        dm->readCsSettings();
        dm->session().functionTitle = QStringLiteral("房屋信息");
    }

    // Runs `step` on the modal window of type T once it is shown.
    template <typename T> static void whenShown(std::function<void(T&)> step) {
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w) << "no modal window";
            step(*w);
        });
    }
    static void leave(QWidget& w, const char* name) {
        if (auto* e = find<QLineEdit>(w, name))
            emit e->editingFinished();
    }
    static QString text(QWidget& w, const char* name) {
        auto* e = find<QLineEdit>(w, name);
        return e ? e->text() : QString();
    }
};

} // namespace

TEST_F(CheckinWindowTest, RoomFormChecksAClientInAndShowsTheFirstCharge) {
    TfrmFw rooms(*dm, prompt, files, nullptr, tenancyOpeners(*dm, prompt, files, nullptr));
    rooms.show();
    QString firstCharge;
    QString due;
    whenShown<TfrmRz>([&](TfrmRz& w) {
        EXPECT_EQ(w.windowTitle(), "客户入住登记");
        EXPECT_EQ(text(w, "roomCode"), "A#101");
        // 5 March with payday 0: 27 of March's 31 days at 3000.
        firstCharge = text(w, "yjfy");
        due = text(w, "ysje");
        whenShown<TfrmSel_client>([](TfrmSel_client& picker) {
            type(picker, "searchName", "李");
            click(picker, "btnSearch");
            click(picker, "btnChoose");
        });
        click(w, "btnChooseClient");
        EXPECT_EQ(text(w, "clientName"), "李四");
        type(w, "hj", "3000");
        leave(w, "hj");
        EXPECT_EQ(text(w, "yskye"), "139.03");
        find<QComboBox>(w, "sflx_type")->setCurrentIndex(1);
        click(w, "btnConfirm");
    });
    click(rooms, "btnCheckIn");
    EXPECT_EQ(firstCharge, "2612.90");
    EXPECT_EQ(due, "3139.03");
    const Row t = *db().selectOne("select * from client_into");
    EXPECT_EQ(t.integer("kh_id"), 202);
    EXPECT_EQ(t.integer("sflx_type"), 32);
    EXPECT_DOUBLE_EQ(t.number("hj"), 3000);
    const Row room = *db().selectOne("select * from baseinfo where id=101");
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_DOUBLE_EQ(room.number("yskye"), 139.03);
    EXPECT_EQ(room.date("zjyxq"), QDate(2021, 3, 31));
    EXPECT_EQ(room.date("zjyxq_ys"), QDate(2021, 3, 26)) << "receivable date refreshed";
}

TEST_F(CheckinWindowTest, BoxesLeftRecomputeAndRefuse) {
    dm->settings().login.fyxSf = true;
    RoomContext room;
    room.id = 101;
    TfrmRz w(*dm, prompt, room);
    w.show();
    EXPECT_FALSE(find<QWidget>(w, "feePanel")->isVisible());
    EXPECT_FALSE(find<QWidget>(w, "escalationPreview")->isVisible());
    find<DateEdit>(w, "startdate")->setValue(QDate(2021, 3, 15));
    emit find<DateEdit>(w, "startdate")->editingFinished();
    type(w, "jfdate", "00");
    leave(w, "jfdate");
    EXPECT_EQ(text(w, "jfdate"), "0");
    EXPECT_EQ(find<DateEdit>(w, "zjyxq_zx")->value(), QDate(2021, 3, 31));
    EXPECT_EQ(text(w, "rzds"), "0.00");

    auto* cycle = find<QComboBox>(w, "jzlx");
    cycle->setCurrentText("季度交租");
    emit cycle->activated(cycle->currentIndex());
    EXPECT_EQ(find<DateEdit>(w, "zjyxq_zx")->value(), QDate(2021, 5, 31));

    type(w, "jfdate", "四");
    leave(w, "jfdate");
    EXPECT_EQ(prompt.lastText(), "输入不正确,请输入数值型!");

    type(w, "jfdate", "5");
    find<DateEdit>(w, "enddate")->setValue(QDate(2021, 3, 1));
    click(w, "btnConfirm");
    EXPECT_EQ(prompt.lastText(), "客户名称不能为空!");
    EXPECT_EQ(count("select count(*) from client_into"), 0);
}
