/*
 * Drives the tenant dialogs through the GUI. TfrmHzh records a new tenant for a given room, while
 * TfrmHdh edits the current tenant and is reached from the room list's context menu. The fixture
 * prepares let room A101, whose tenancy 1 belongs to client 50, and the vacant room A102. Tests
 * type into named fields, click named buttons and then read client_into and baseinfo to see what
 * was saved.
 */
#include "gui_test.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"
#include "tenancy_fixture.h"
#include "tenancy_openers.h"
#include "tenant_windows.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

using namespace tenancy_fixture;

namespace {

struct TenantWindowsTest : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        removeStarterLists(db());
        addBuilding(db());
        addRoom(db(), 1, "A101", true);
        addRoom(db(), 2, "A102", false);
        addClient(db(), 50, "王五", 1, "A101");
        addTenancy(db(), {{"id", 1},
                          {"fw_id", 1},
                          {"fw_code", "A101"},
                          {"bm_id", 1},
                          {"kh_id", 50},
                          {"zkhname", "王五"}});
    }
    // Only id and code are filled in; the remaining fields of the context keep their defaults.
    RoomContext room101() {
        RoomContext room;
        room.id = 1;
        room.code = "A101";
        return room;
    }
    // Looks the code up in column 1 of the room grid and selects that source row; an unknown code
    // gives index -1.
    void selectRoom(TfrmFw& rooms, const QString& code) {
        const QStringList codes = column(rooms, 1);
        grid(rooms).selectSourceRow(static_cast<int>(codes.indexOf(code)));
    }
};

} // namespace

TEST_F(TenantWindowsTest, ChangeMakesTheNewClientTheTenant) {
    TfrmHzh w(*dm, prompt, files, room101());
    w.show();
    EXPECT_EQ(w.windowTitle(), "请输入新的租户资料");
    type(w, "field_name", "李雷");
    // Saving without an identity number is refused with a message, and the dialog stays open, so
    // result() is still 0.
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "身份证号不能为空!");
    EXPECT_EQ(w.result(), 0);

    type(w, "field_expand2", "11010519491231002X");
    // The sex combo is filled in only once the identity field reports that editing finished, so
    // the signal is emitted by hand.
    emit find<QLineEdit>(w, "field_expand2")->editingFinished();
    EXPECT_EQ(find<QComboBox>(w, "field_expand1")->currentText(), "女");
    type(w, "field_expand4", "13900000000");
    click(w, "btnSave");
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    const Row t = *db().selectOne("select * from client_into where id=1");
    EXPECT_EQ(t.text("zkhname"), "李雷");
    EXPECT_EQ(t.text("lxdh"), "13900000000");
    const Row c = *db().selectOne("select * from baseinfo where id=?", {t.integer("kh_id")});
    EXPECT_EQ(c.text("zdb"), "A101");
    // The date of birth is stored in expand9 with the value this test expects from the typed
    // identity number.
    EXPECT_EQ(c.date("expand9"), QDate(1949, 12, 31));
}

// Both menu entries refuse the vacant A102 with the same message before any dialog opens.
TEST_F(TenantWindowsTest, RoomMenuOpensTheTenantEditOnALetRoomOnly) {
    TfrmFw rooms(*dm, prompt, files, nullptr, tenancyOpeners(*dm, prompt, files, nullptr));
    rooms.show();
    selectRoom(rooms, "A102");
    rooms.findChild<QAction*>("actEditTenant")->trigger();
    EXPECT_EQ(prompt.lastText(), "A102还没出租，请核对!");
    rooms.findChild<QAction*>("actChangeTenant")->trigger();
    EXPECT_EQ(prompt.lastText(), "A102还没出租，请核对!");

    selectRoom(rooms, "A101");
    QString title;
    bool nameLocked = false;
    // The handler must be registered before the action is triggered, so it is waiting when the
    // edit dialog appears; it fills the phone, saves, and the dialog is then closed.
    whenShown<TfrmHdh>(
        [&](TfrmHdh& w) {
            title = w.windowTitle();
            auto* name = find<QLineEdit>(w, "field_name");
            // The name shows the current tenant and cannot take focus, so editing cannot rename
            // the tenant.
            nameLocked = name->text() == "王五" && name->focusPolicy() == Qt::NoFocus;
            type(w, "field_expand4", "13700000000");
            click(w, "btnSave");
        },
        Then::Close);
    rooms.findChild<QAction*>("actEditTenant")->trigger();
    EXPECT_EQ(title, "修改租户资料");
    EXPECT_TRUE(nameLocked);
    // The new phone lands in both the tenancy and the client row.
    EXPECT_EQ(db().scalar("select lxdh from client_into where id=1").toString(), "13700000000");
    EXPECT_EQ(db().scalar("select expand4 from baseinfo where id=50").toString(), "13700000000");
    // After the edit, the room list still has room 1 selected.
    EXPECT_EQ(rooms.currentId(), 1);

    // The change dialog is closed without saving, so the tenancy keeps 王五.
    whenShown<TfrmHzh>([&](TfrmHzh& w) { title = w.windowTitle(); }, Then::Close);
    rooms.findChild<QAction*>("actChangeTenant")->trigger();
    EXPECT_EQ(title, "请输入新的租户资料");
    EXPECT_EQ(db().scalar("select zkhname from client_into where id=1").toString(), "王五");
}
