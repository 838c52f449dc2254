/*
 * Drives the checkout windows through GuiTest with scripted prompts and file dialogs. It covers
 * the meter-reading form, the checkout form that leads to the print preview, the correction window
 * with its readings dialog, and document lookup. Modal windows block in exec(), so each test
 * registers onModal handlers before the call that opens them. A handler fires only when its window
 * type is the active modal one, so several handlers can be queued in the order their windows
 * appear. Results are checked both in the widgets and in the tf, client_into and baseinfo rows
 * that the actions leave behind.
 */
#include "checkout_correction_window.h"
#include "checkout_fixture.h"
#include "checkout_meter_window.h"
#include "checkout_readings_dialog.h"
#include "checkout_window.h"
#include "function_codes.h"
#include "gui_test.h"
#include "number_edit.h"
#include "preview_window.h"
#include "room_occupancy.h"
#include "scripted_file_dialogs.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Runs `act` once the modal window of type T is up (a window opened by exec()
// is only reachable from a timer).
template <typename T> void onModal(std::function<void(T&)> act) {
    // The timer has no parent and deletes itself once its window is found. Polling every 5 ms
    // keeps it waiting through other modal windows, for which qobject_cast gives null.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before act runs, so a nested modal loop inside act cannot fire the
            // handler a second time.
            timer->stop();
            timer->deleteLater();
            act(*w);
        }
    });
    timer->start();
}

struct CheckoutWindowTest : GuiTest {
    ScriptedFileDialogs files;
    const tenancy::CheckoutRoom room{10, "A#101", "东区"};

    // The starter lists are removed before the sample room is added.
    void SetUp() override {
        GuiTest::SetUp();
        removeStarterLists(db());
        addRentedRoom(db());
    }
    tenancy::CheckoutBasis basis() { return tenancy::openCheckout(db(), room).basis; }
    // Emits editingFinished after typing so the form reacts as it does when the user leaves the
    // field; the refund checks below depend on this.
    static void setAmount(QWidget& w, const char* name, const QString& text) {
        type(w, name, text);
        emit find<QLineEdit>(w, name)->editingFinished();
    }
    // Queues a handler that records the preview's page count, when asked to, and closes the
    // preview so the print path returns.
    static void closePreviewWhenShown(int* pages = nullptr) {
        onModal<TFrmPreView>([pages](TFrmPreView& p) {
            if (pages)
                *pages = p.pageCount();
            p.close();
        });
    }
};

} // namespace

// The room minimum zd1 = 15 applies to hot water, so 110 - 100 = 10 units become 15. Electricity
// 310.5 - 300 = 10.5 units at price 1 costs 10.5. The final fields start equal to the previous
// ones.
TEST_F(CheckoutWindowTest, MeterFormTakesTheFinalReadings) {
    db().exec("update baseinfo set zd1=15 where id=10");
    const tenancy::CheckoutBasis b = basis();
    TfrmTf_sub form(*dm, prompt, b);
    EXPECT_EQ(form.windowTitle(), "退房水电刻度录入");
    EXPECT_EQ(find<QLineEdit>(form, "previous_ls")->text(), "200");
    EXPECT_EQ(find<QLineEdit>(form, "final_ls")->text(), "200");

    // A final reading below the previous one is refused and leaves no entry.
    type(form, "final_rs", "99");
    click(form, "btnOk");
    EXPECT_EQ(prompt.lastText(), "热水现刻度不能小于前刻度!");
    EXPECT_FALSE(form.entry());

    type(form, "final_rs", "110");
    type(form, "final_db", "310.5");
    click(form, "btnOk");
    ASSERT_TRUE(form.entry());
    EXPECT_EQ(form.entry()->finals, (tenancy::Readings{110, 200, 310.5, 400}));
    EXPECT_DOUBLE_EQ(form.entry()->settlement.meters[0].usage, 15); // the minimum
    EXPECT_EQ(form.entry()->settlement.meters[2].charge, Money::fromYuan(10.5));
}

// The flag-305 row supplies the payment method picked at index 0, which is saved as 305.
TEST_F(CheckoutWindowTest, CheckoutFromTheMeterFormToThePreview) {
    db().exec("insert into baseinfo(id,flag,code) values(305,305,'现金')");
    int pages = 0;
    // Handlers are registered in the order the windows open: first the meter form, then the
    // checkout form opened from it.
    onModal<TfrmTf_sub>([](TfrmTf_sub& meters) {
        type(meters, "final_rs", "110");
        type(meters, "final_ls", "210");
        click(meters, "btnOk");
    });
    onModal<TfrmSfTf>([&](TfrmSfTf& form) {
        EXPECT_EQ(find<QLineEdit>(form, "lxr")->text(), "王五");
        // Hot water is 10 units at 2 = 20 and cold water is 10 at 3 = 30, so the refund starts at
        // 2000 - 20 - 30 = 1950.
        EXPECT_EQ(find<QLineEdit>(form, "rsfy")->text(), "20.00");
        EXPECT_EQ(find<QLineEdit>(form, "tfje")->text(), "1950.00"); // 2000 - 20 - 30
        // Each edited amount recomputes the refund. Subtracting 1500 gives 450, and replacing 30
        // by 29.5 gives 450.50. Zeroing the 500 deposit gives -49.50, and yj drops to 1500.
        setAmount(form, "thfz", "1500");
        setAmount(form, "lsfy", "29.5");
        EXPECT_EQ(find<QLineEdit>(form, "tfje")->text(), "450.50");
        setAmount(form, "yj2", "0");
        EXPECT_EQ(find<QLineEdit>(form, "tfje")->text(), "-49.50");
        find<QComboBox>(form, "sflx_type")->setCurrentIndex(0);
        find<QPlainTextEdit>(form, "memo")->setPlainText("钥匙已交回");
        // This handler is registered from inside the form's handler, so the preview handler waits
        // until after btnOk.
        closePreviewWhenShown(&pages);
        click(form, "btnOk");
    });
    // Returns once every modal window above has closed.
    TfrmSfTf::open(*dm, prompt, files, nullptr, room);

    EXPECT_EQ(pages, 1);
    // No prompt may appear anywhere along this path.
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    const Row tf = *db().selectOne("select * from tf");
    EXPECT_EQ(tf.number("tfje"), -49.5);
    EXPECT_EQ(tf.number("yj"), 1500);
    EXPECT_EQ(tf.number("yj2"), 0);
    EXPECT_EQ(tf.number("lsfy"), 29.5);
    EXPECT_EQ(tf.number("lskd"), 210);
    EXPECT_EQ(tf.integer("sflx_type"), 305);
    EXPECT_EQ(tf.text("memo"), "钥匙已交回");
    EXPECT_EQ(tf.date("tfdate"), clock.today());
    EXPECT_FALSE(db().scalar("select expand10 from baseinfo where id=10").toBool());
}

// Another desk's document moves the room's balance while the form is open:
// the refund it showed is no longer right, so the form shows the new balance
// and refund and checks out with them only once confirmed.
TEST_F(CheckoutWindowTest, ABalanceMovedMeanwhileIsShownBeforeTheCheckout) {
    // The form is built from a basis read now. The update that follows moves the stored balance by
    // 100 behind the form's back.
    TfrmSfTf form(*dm, prompt, files, basis(), {tenancy::Readings{100, 200, 300, 400}, {}});
    const Money before = Money::fromYuan(find<QLineEdit>(form, "tfje")->text().toDouble());
    const QString shown = find<QLineEdit>(form, "yskye")->text();
    db().exec("update baseinfo set yskye=yskye+100 where id=10");
    const QString moved = Money::fromYuan(shown.toDouble() + 100).toString();

    // Declining the confirmation must update the shown balance and refund, yet write no tf row.
    prompt.queueAnswer(false);
    click(form, "btnOk");
    ASSERT_EQ(prompt.entries().size(), 1);
    EXPECT_EQ(prompt.entries().first().kind, ScriptedPrompt::Kind::Confirmation);
    EXPECT_TRUE(prompt.lastText().contains(moved)) << prompt.lastText().toStdString();
    EXPECT_EQ(find<QLineEdit>(form, "yskye")->text(), moved);
    // The refund falls by the same 100 that the balance rose.
    const QString refund = (before - Money::fromYuan(100)).toString();
    EXPECT_EQ(find<QLineEdit>(form, "tfje")->text(), refund);
    EXPECT_EQ(count("select count(*) from tf"), 0);

    prompt.clear();
    closePreviewWhenShown();
    // On the second try the shown balance matches the stored one, so no prompt appears and the
    // checkout uses the new figures.
    click(form, "btnOk");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    const Row tf = *db().selectOne("select * from tf");
    EXPECT_EQ(Money::fromYuan(tf.number("yskye")).toString(), moved);
    EXPECT_EQ(Money::fromYuan(tf.number("tfje")).toString(), refund);
}

// An unpaid cb row for room 10 blocks checkout.
TEST_F(CheckoutWindowTest, AnUnpaidBillOpensTheCollectionWindowAndWritesNothing) {
    db().exec("insert into cb(id,fw_id,istrue,isover) values(1,10,1,0)");
    Session& s = dm->session();
    s.functionCode = functions::Rooms;
    s.functionTitle = "房屋信息";
    QString openedFor;
    int codeWhileOpen = 0;
    const tenancy::CheckoutBasis b = basis();
    // The callback records the room code and the function code in force while it runs. The session
    // is switched to the collection code for the call and restored afterwards.
    TfrmSfTf form(*dm, prompt, files, b, {tenancy::Readings{100, 200, 300, 400}, {}},
                  [&](const QString& code) {
                      openedFor = code;
                      codeWhileOpen = dm->session().functionCode;
                  });
    click(form, "btnOk");
    EXPECT_EQ(prompt.lastText(), tenancy::kUnpaidBillRefusal);
    EXPECT_EQ(openedFor, "A#101");
    EXPECT_EQ(codeWhileOpen, functions::Collection);
    EXPECT_EQ(s.functionCode, functions::Rooms);
    EXPECT_EQ(s.functionTitle, "房屋信息");
    EXPECT_EQ(count("select count(*) from tf"), 0);
    EXPECT_EQ(form.checkoutId(), 0);

    // Without a collection window only the message shows.
    TfrmSfTf alone(*dm, prompt, files, b, {tenancy::Readings{100, 200, 300, 400}, {}});
    // A form built without the callback shows only the refusal.
    prompt.clear();
    click(alone, "btnOk");
    EXPECT_EQ(prompt.texts(), QStringList({tenancy::kUnpaidBillRefusal}));
}

// The defaults give 10 units on each meter, charged 20 + 30 + 10 + 40 = 100, so the refund is 2000
// - 100 = 1900. Raising thfz to 1000 gives 900, and dxze is rewritten from the new amount.
TEST_F(CheckoutWindowTest, CorrectionEditsAmountsReadingsAndDeletes) {
    tenancy::CheckoutRequest r;
    r.room = room;
    r.finals = {110, 210, 310, 410};
    ASSERT_TRUE(tenancy::confirmCheckout(db(), dm->session(), clock, dm->settings(), r).outcome.ok);
    TfrmSfTf1 w(*dm, prompt, files);
    EXPECT_EQ(w.windowTitle(), "退房数据纠正");
    ASSERT_EQ(grid(w).rowCount(), 1);
    EXPECT_EQ(find<QLineEdit>(w, "field_tfje")->text(), "1900.00");

    click(w, "btnEdit");
    setAmount(w, "field_thfz", "1000");
    EXPECT_EQ(find<QLineEdit>(w, "field_tfje")->text(), "900.00");
    click(w, "btnSave");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(db().scalar("select tfje from tf").toDouble(), 900);
    EXPECT_EQ(db().scalar("select dxze from tf").toString(), "玖佰元整");

    // Editing the readings in the dialog changes the stored readings but leaves the refund at 900.
    onModal<TfrmEdit_sdkd1>([](TfrmEdit_sdkd1& d) {
        EXPECT_EQ(d.windowTitle(), "修改退房的水电刻度");
        type(d, "rskd", "120");
        type(d, "rsyl1", "20");
        click(d, "btnOk");
    });
    click(w, "btnReadings");
    EXPECT_EQ(db().scalar("select rskd from tf").toDouble(), 120);
    EXPECT_EQ(db().scalar("select rsyl1 from tf").toDouble(), 20);
    EXPECT_EQ(db().scalar("select tfje from tf").toDouble(), 900);

    int pages = 0;
    closePreviewWhenShown(&pages);
    click(w, "btnReprint");
    EXPECT_EQ(pages, 1);

    // Deleting the checkout row does not restore the tenancy: client_into stays inactive.
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该退房信息");
    EXPECT_EQ(count("select count(*) from tf"), 0);
    EXPECT_EQ(grid(w).rowCount(), 0);
    EXPECT_FALSE(db().scalar("select istrue from client_into").toBool());

    prompt.clear();
    // With the grid empty, both reprint and edit are refused, each with its own message.
    click(w, "btnReprint");
    click(w, "btnEdit");
    EXPECT_EQ(prompt.texts(), (QStringList{"没有数据打印", "没有可编辑的数据!"}));
}

// tfje 1234 and yj 1500 are set by hand so that they disagree with what the amounts give.
TEST_F(CheckoutWindowTest, CorrectionKeepsAHandCorrectedRefundUntilAnAmountChanges) {
    tenancy::CheckoutRequest r;
    r.room = room;
    r.finals = {110, 210, 310, 410};
    ASSERT_TRUE(tenancy::confirmCheckout(db(), dm->session(), clock, dm->settings(), r).outcome.ok);
    db().exec("update tf set yj=1500,tfje=1234");
    TfrmSfTf1 w(*dm, prompt, files);
    click(w, "btnEdit");
    find<QPlainTextEdit>(w, "field_memo")->setPlainText("只改备注");
    // Retyping an amount unchanged must not recompute, so the hand values 1234 and 1500 survive a
    // save that changes only the memo.
    setAmount(w, "field_thfz", find<QLineEdit>(w, "field_thfz")->text()); // retyped as it was
    EXPECT_EQ(find<QLineEdit>(w, "field_tfje")->text(), "1234.00");
    click(w, "btnSave");
    EXPECT_EQ(db().scalar("select memo from tf").toString(), "只改备注");
    EXPECT_EQ(db().scalar("select yj from tf").toDouble(), 1500);
    EXPECT_EQ(db().scalar("select tfje from tf").toDouble(), 1234);

    click(w, "btnEdit");
    // A real change does recompute: the refund becomes 900, the same figure as in the previous
    // test, replacing 1234.
    setAmount(w, "field_thfz", "1000");
    EXPECT_EQ(find<QLineEdit>(w, "field_tfje")->text(), "900.00");
    click(w, "btnSave");
    EXPECT_EQ(db().scalar("select tfje from tf").toDouble(), 900);
}

// btnAdd starts a blank entry with a preset memo, and saving it without a room is refused.
TEST_F(CheckoutWindowTest, CorrectionEntersAMissingCheckout) {
    TfrmSfTf1 w(*dm, prompt, files);
    click(w, "btnAdd");
    EXPECT_EQ(find<QPlainTextEdit>(w, "field_memo")->toPlainText(), "补退房数据");
    type(w, "field_lxr", "李四");
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "请选择要退房的房号！");
    // The room picker is a plain QDialog. Activating row 0 picks A#101, whose id and office are
    // then filled in.
    onModal<QDialog>([](QDialog& picker) {
        auto& g = grid(picker);
        g.selectSourceRow(0);
        emit g.rowActivated(0);
    });
    click(w, "btnChooseRoom");
    EXPECT_EQ(find<QLineEdit>(w, "field_fw_code")->text(), "A#101");
    // With only yj1 = 300 entered and no charges, the saved refund is 300.
    setAmount(w, "field_yj1", "300");
    click(w, "btnSave");
    const Row tf = *db().selectOne("select * from tf");
    EXPECT_EQ(tf.text("lxr"), "李四");
    EXPECT_EQ(tf.integer("fw_id"), 10);
    EXPECT_EQ(tf.text("glc"), "东区");
    EXPECT_EQ(tf.text("jzlx"), "月交租");
    EXPECT_EQ(tf.number("tfje"), 300);
    EXPECT_EQ(tf.text("dj_h"), "Tfd0000001");
}

// Two tf rows exist. Opening by document number must list only the second and run under the
// correction function code, then restore the code, the previous code and the title.
TEST_F(CheckoutWindowTest, DocumentLookupShowsOneCheckoutAndRestoresTheFunction) {
    db().exec("insert into tf(id,fw_code,dj_h,tfdate) values(1,'A#101','Tfd0000001','2021-01-01'),"
              "(2,'A#101','Tfd0000002','2021-02-01')");
    Session& s = dm->session();
    s.functionCode = functions::Journal;
    s.previousFunctionCode = functions::HomePage;
    s.functionTitle = "财务流水帐";
    QStringList shown;
    int codeWhileOpen = 0;
    onModal<TfrmSfTf1>([&](TfrmSfTf1& w) {
        // Column 2 is the one compared with the dj_h values.
        shown = column(w, 2);
        codeWhileOpen = dm->session().functionCode;
        w.close();
    });
    TfrmSfTf1::openDocument(*dm, prompt, files, nullptr, "Tfd0000002");
    EXPECT_EQ(shown, QStringList{"Tfd0000002"});
    EXPECT_EQ(codeWhileOpen, functions::CheckoutCorrection);
    EXPECT_EQ(s.functionCode, functions::Journal);
    EXPECT_EQ(s.previousFunctionCode, functions::HomePage);
    EXPECT_EQ(s.functionTitle, "财务流水帐");
}
