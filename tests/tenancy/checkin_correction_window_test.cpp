/*
 * Drives the TfrmRz1 check-in correction window through its buttons, actions and fields against
 * the same kind of seeded data as the function tests. GuiTest supplies the database, the data
 * module dm and the prompt that records message boxes and answers questions. Amount fields are
 * changed through enter(), which sets the text and emits editingFinished, because the window
 * recomputes its totals on that signal. Each test checks what the grid shows, whether it is
 * enabled, and what reaches the database after Save, Delete or an audit action.
 */
#include "checkin_correction.h"
#include "checkin_correction_window.h"
#include "date_edit.h"
#include "dispatcher.h"
#include "guards.h"
#include "gui_test.h"
#include "main_window.h"
#include "number_edit.h"
#include "tenancy_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

using namespace tenancy_fixture;

namespace {

struct CheckinCorrectionWindowTest : GuiTest {
    void SetUp() override {
        GuiTest::SetUp();
        addBuilding(db());
        addRoom(db(), 1, "A101", true);
        addClient(db(), 50, "王五", 1, "A101");
        addClient(db(), 51, "赵六", 1, "A101");
        // Only room 1 is added, linked to both clients; tenancy 1 is current and tenancy 2 past.
        addTenancy(db(), {{"id", 1},
                          {"fw_id", 1},
                          {"fw_code", "A101"},
                          {"bm_id", 1},
                          {"kh_id", 50},
                          {"zkhname", "王五"}});
        addTenancy(db(), {{"id", 2},
                          {"dj_h", "Rzd0000002"},
                          {"fw_id", 1},
                          {"fw_code", "A101"},
                          {"kh_id", 51},
                          {"zkhname", "赵六"},
                          {"istrue", false}});
    }
    static MoneyEdit* money(QWidget& w, const char* name) { return find<MoneyEdit>(w, name); }
    // Setting the text alone is not enough; the recomputation runs on editingFinished.
    static void enter(MoneyEdit* edit, const QString& text) {
        edit->setText(text);
        emit edit->editingFinished();
    }
    static void trigger(QWidget& w, const char* action) {
        // A missing action is reported as a failure rather than skipped, so a renamed action
        // cannot pass silently.
        if (auto* a = w.findChild<QAction*>(QLatin1String(action)))
            a->trigger();
        else
            ADD_FAILURE() << action;
    }
};

} // namespace

TEST_F(CheckinCorrectionWindowTest, OpensFromTheMenuOnTheCurrentTenancies) {
    TfrmMain main(*dm, prompt);
    QStringList seen;
    // Records the title and the fourth column's names, then closes the window so dispatch can
    // return.
    whenShown<TfrmRz1>([&](TfrmRz1& w) { seen << w.windowTitle() << column(w, 4); }, Then::Close);
    // The menu action's name is all the dispatcher needs to open the correction window.
    main.dispatcher().dispatch("act_client_into");
    // Only the current tenant's name is listed, so the window opens on current tenancies.
    EXPECT_EQ(seen, QStringList({"客户入住纠正", "王五"}));
}

TEST_F(CheckinCorrectionWindowTest, ListsHistoryAndOneDocument) {
    TfrmRz1 w(*dm, prompt);
    // History switches the list to past tenancies.
    click(w, "btnHistory");
    EXPECT_EQ(column(w, 4), QStringList({"赵六"}));
    type(w, "searchName", "王");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 4), QStringList({"王五"}));

    // Given a document number, the window shows only that tenancy, under a shorter title.
    TfrmRz1 doc(*dm, prompt, nullptr, "Rzd0000002");
    EXPECT_EQ(doc.windowTitle(), "入住纠正");
    EXPECT_EQ(column(doc, 4), QStringList({"赵六"}));
    // Searching again keeps the window on its document.
    click(doc, "btnSearch");
    EXPECT_EQ(column(doc, 4), QStringList({"赵六"}));
}

TEST_F(CheckinCorrectionWindowTest, EditingADepositMovesTheBalanceAndSaves) {
    TfrmRz1 w(*dm, prompt);
    w.show();
    click(w, "btnEdit");
    // While editing, the grid is disabled so the row cannot change under the form.
    EXPECT_FALSE(grid(w).isEnabled());
    enter(money(w, "field_yj2"), "500");
    // Same derivation as recomputeAmounts: 1500 + 1000 + 500 + 30 = 3030 due, 2730 received, 300
    // owed.
    EXPECT_EQ(money(w, "field_ysje")->text(), "3030.00");
    EXPECT_EQ(money(w, "field_hj")->text(), "2730.00");
    EXPECT_EQ(money(w, "field_yskye")->text(), "300.00");
    enter(money(w, "field_hj"), "3000");
    // Typing what was received moves only the balance: 3030 - 3000 = 30.
    EXPECT_EQ(money(w, "field_yskye")->text(), "30.00");
    click(w, "btnSave");
    // An empty prompt means Save raised no message; on failure the messages are printed.
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(grid(w).isEnabled());
    const Row t = *db().selectOne("select * from client_into where id=1");
    EXPECT_DOUBLE_EQ(t.number("yj2"), 500);
    EXPECT_DOUBLE_EQ(t.number("yskye"), 30);
    EXPECT_DOUBLE_EQ(db().scalar("select yj2 from baseinfo where id=1").toDouble(), 500);
    // Saving a current tenancy relinks the room's clients, so the past tenancy's client is
    // unlinked.
    EXPECT_EQ(db().scalar("select expand8 from baseinfo where id=51").toInt(), 0);
}

TEST_F(CheckinCorrectionWindowTest, HandCorrectedTotalsStayUntilAnAmountChanges) {
    // Totals that disagree with the formula; hj keeps the default 2730.
    db().exec("update client_into set sbyj=1100,ysje=2500,yskye=-230 where id=1");
    TfrmRz1 w(*dm, prompt);
    w.show();
    click(w, "btnEdit");
    find<QPlainTextEdit>(w, "field_memo")->setPlainText("只改备注");
    // A value retyped unchanged is not a change, so the shown totals stay the hand-corrected ones.
    enter(money(w, "field_yj1"), "1000"); // retyped as it was
    EXPECT_EQ(money(w, "field_ysje")->text(), "2500.00");
    EXPECT_EQ(money(w, "field_yskye")->text(), "-230.00");
    click(w, "btnSave");
    Row t = *db().selectOne("select * from client_into where id=1");
    EXPECT_EQ(t.text("memo"), "只改备注");
    EXPECT_DOUBLE_EQ(t.number("sbyj"), 1100);
    EXPECT_DOUBLE_EQ(t.number("ysje"), 2500);
    EXPECT_DOUBLE_EQ(t.number("yskye"), -230);

    click(w, "btnEdit");
    enter(money(w, "field_yj2"), "300");
    // A real change recomputes: sbyj 1000 + 300 = 1300, due 1500 + 1300 + 30 = 2830, balance 2830
    // - 2730 = 100.
    EXPECT_EQ(money(w, "field_ysje")->text(), "2830.00");
    EXPECT_EQ(money(w, "field_yskye")->text(), "100.00");
    click(w, "btnSave");
    t = *db().selectOne("select * from client_into where id=1");
    EXPECT_DOUBLE_EQ(t.number("sbyj"), 1300);
    EXPECT_DOUBLE_EQ(t.number("ysje"), 2830);
    EXPECT_DOUBLE_EQ(t.number("yskye"), 100);
}

TEST_F(CheckinCorrectionWindowTest, StartAfterEndIsRefusedAndTheEditStays) {
    TfrmRz1 w(*dm, prompt);
    w.show();
    click(w, "btnEdit");
    // 2023-01-01 falls after the tenancy's end date, so save refuses it.
    find<DateEdit>(w, "field_startdate")->setValue(QDate(2023, 1, 1));
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), checkin_correction::kStartAfterEnd);
    // The grid stays disabled because the edit is still open after the refusal.
    EXPECT_FALSE(grid(w).isEnabled());
    // 2021-03-01 is the stored start, unchanged.
    EXPECT_EQ(db().scalar("select startdate from client_into where id=1").toString(), "2021-03-01");
}

TEST_F(CheckinCorrectionWindowTest, AuditLocksTheRowForOthersAndDeleteFreesTheRoom) {
    TfrmRz1 w(*dm, prompt);
    w.show();
    // Auditing records the current operator on the row.
    trigger(w, "actAudit");
    EXPECT_EQ(prompt.lastText(), "审核成功！");
    // Another operator name now owns the session, so the row counts as audited by someone else.
    dm->session().operatorName = "李四";
    click(w, "btnEdit");
    EXPECT_EQ(prompt.lastText(), guards::kAuditedByAnother);
    // The refused Edit never entered edit mode, so the grid stays enabled.
    EXPECT_TRUE(grid(w).isEnabled());
    // Back to the operator who audited, who alone may cancel the audit.
    dm->session().operatorName = "system";
    trigger(w, "actCancelAudit");
    EXPECT_EQ(prompt.lastText(), "取消审核成功！");

    // The queued yes answers the delete question that follows.
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), checkin_correction::kDeleteQuestion);
    // The deleted row was the only current tenancy, so the list is empty.
    EXPECT_EQ(grid(w).rowCount(), 0);
    // Deleting the current tenancy frees the room.
    EXPECT_FALSE(db().scalar("select expand10 from baseinfo where id=1").toBool());
}
