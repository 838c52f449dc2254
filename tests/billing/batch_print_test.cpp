/*
 * Tests batch printing of bills along four paths: batch_prints::prepare, which picks the ticked
 * open bills and builds a print request or a refusal; rendering that request as a report; the
 * batch window opened from the collection and settlement windows; and the print-bills command,
 * which writes a PDF. SetUp seeds the same rooms, tenancies and bills through addBills for every
 * fixture test. Each test then drives one path and checks the chosen rooms, their order, the ticks
 * stored in cb, page counts and the log1 rows. Every print attempt, refused or not, is expected to
 * leave a log1 row stamped by user system at 2021-03-05 10:11:12, the same stamp the prepared rows
 * carry in kdr and kdrq.
 */
#include "batch_print_window.h"
#include "cli_commands.h"
#include "collection_window.h"
#include "gui_test.h"
#include "operation_window.h"
#include "poppler.h"
#include "preview_window.h"
#include "report_builder.h"
#include "scripted_file_dialogs.h"

#include <QTimer>

namespace {

using batch_prints::Kind;

// Open bills of five rooms, every one ticked: A栋#102 and A栋#101 (room order
// 2 and 1) are read and let; B栋#201 has no reading yet; B栋#202's tenancy has
// ended; B栋#203's bill is paid. A栋#104's bill is read but not ticked.
void addBills(Database& db) {
    // Flag 16 rows are the two buildings. Rooms (flag 4) name their building by code in expand7.
    db.exec("insert into baseinfo(id,flag,code,expand4) values(90,16,'A栋','A栋'),"
            "(91,16,'B栋','B栋')");
    // Room 100 (A栋#101) alone carries expand1 '35', expand20 '朝南' and bl1 2, which the first test
    // reads back from the first printed row as mj, cmemo and bl1.
    db.exec("insert into baseinfo(id,flag,code,expand7,expand1,expand20,bl1) values"
            "(100,4,'A栋#101','A栋','35','朝南',2),(101,4,'A栋#102','A栋','20','',1),"
            "(102,4,'B栋#201','B栋','20','',1),(103,4,'B栋#202','B栋','20','',1),"
            "(104,4,'B栋#203','B栋','20','',1),(105,4,'A栋#104','A栋','20','',1)");
    // Room 103's tenancy has istrue 0 (the ended one). Room 100's has an enddate, which comes back
    // as the row's enddate 2022-01-04.
    db.exec("insert into client_into(id,fw_id,zkhname,startdate,enddate,istrue) values"
            "(1,100,'张三','2021-01-05','2022-01-04',1),(2,101,'李四','2021-01-05',null,1),"
            "(3,102,'王五','2021-01-05',null,1),(4,103,'赵六','2021-01-05',null,0),"
            "(5,104,'钱七','2021-01-05',null,1),(6,105,'孙八','2021-01-05',null,1)");
    // Bill id 1 is A栋#102 and id 2 is A栋#101, so printing in id order would put #102 first; the
    // expected order #101, #102 follows bm_id. iscb 0 marks the unread bill, isover 1 the paid one
    // and isqdtf 0 the unticked one. #101's ysje of 1288.8 is what the report test finds as
    // "1288.80".
    db.exec("insert into cb(id,fw_id,fw_code,glc,bm_id,lxr,thismonth,cb_year,cb_month,"
            "cb_update,zjyxq,ysje,fwzj,iscb,isover,istrue,isqdtf) values"
            "(1,101,'A栋#102','A栋',2,'李四','202103','2021','03','2021-03-05',"
            "'2021-04-04',1500,1500,1,0,1,1),"
            "(2,100,'A栋#101','A栋',1,'张三','202103','2021','03','2021-03-05',"
            "'2021-04-04',1288.8,1200,1,0,1,1),"
            "(3,102,'B栋#201','B栋',3,'王五','202103','2021','03',null,null,900,900,0,0,1,1),"
            "(4,103,'B栋#202','B栋',4,'赵六','202103','2021','03',null,null,900,900,1,0,1,1),"
            "(5,104,'B栋#203','B栋',5,'钱七','202103','2021','03',null,null,900,900,1,1,1,1),"
            "(6,105,'A栋#104','A栋',6,'孙八','202103','2021','03',null,null,900,900,1,0,1,0)");
}

struct BatchPrint : GuiTest {
    // Handed to the collection and settlement windows when the tests build them.
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        addBills(db());
    }

    // Counts only print entries by user system stamped within the fixed minute, so each count
    // covers the prints this test made.
    int logLines(const QString& function) {
        return count("select count(*) from log1 where gn=? and dz='打印' and czr='system' and "
                     "czdate like '2021-03-05 10:11:12%'",
                     {function});
    }
    // Keeps the request's row order, so comparing the lists also checks the print order.
    static QStringList rooms(const PrintRequest& r) {
        QStringList out;
        for (const Row& row : r.rows)
            out << row.text("fw_code");
        return out;
    }
    // The tick of each row, top to bottom (the tick is the last column).
    static QList<int> ticks(QWidget& w) {
        QTableView* view = grid(w).view();
        // Asks which model column sits at visual position 8, so the ticks are read where the user
        // sees them even if the header is moved.
        const int tick = view->horizontalHeader()->logicalIndex(8);
        QList<int> out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, tick).data(Qt::CheckStateRole).toInt();
        return out;
    }
    // Runs `step` on the batch window the click opens.
    template <typename Opener>
    void inBatchWindow(QWidget& opener, const char* button, Opener step) {
        bool shown = false;
        // The handler is registered before the click because the batch window appears during the
        // click. Then::Close closes it once `step` returns.
        whenShown<TfrmPl_dysfd>(
            [&](TfrmPl_dysfd& w) {
                shown = true;
                step(w);
            },
            Then::Close);
        click(opener, button);
        // A false value means the button opened no batch window, so `step` never ran.
        EXPECT_TRUE(shown) << button;
    }
    // Prints from the window and gives the pages of the preview it opened.
    int printedPages(TfrmPl_dysfd& w) {
        int pages = -1;
        // A zero-delay timer fires once the event loop runs, which happens inside the preview's
        // modal loop during the click. Closing the preview there lets click return.
        QTimer::singleShot(0, [&] {
            if (auto* p = qobject_cast<TFrmPreView*>(QApplication::activeModalWidget())) {
                pages = p->pageCount();
                p->close();
            }
        });
        click(w, "btnPrint");
        return pages;
    }
};

// Sheet and Sheet2 log under the same function name, so the three prepares leave two sheet entries
// and one notice entry.
TEST_F(BatchPrint, PrintsTheTickedReadBillsOfLetRoomsInRoomOrder) {
    const struct {
        Kind kind;
        const char* templateName;
        const char* logFunction;
    } cases[] = {{Kind::Sheet, "bill", "批量打印收费单"},
                 {Kind::Sheet2, "bill_1", "批量打印收费单"},
                 {Kind::Notice, "bill2", "批量打印通知单"}};
    for (const auto& c : cases) {
        const batch_prints::Prepared p = batch_prints::prepare(*dm, c.kind);
        ASSERT_TRUE(p.outcome.ok) << p.outcome.message.toStdString();
        EXPECT_EQ(p.request.templateName, c.templateName);
        // Only #101 and #102 qualify: #201 is unread, #202's tenancy has ended, #203 is paid and
        // #104 is not ticked.
        EXPECT_EQ(rooms(p.request), (QStringList{"A栋#101", "A栋#102"})) << c.templateName;
        const Row& first = p.request.rows.front();
        EXPECT_EQ(first.text("nf"), "2021");
        EXPECT_EQ(first.text("yf"), "03");
        EXPECT_EQ(first.text("cmemo"), "朝南");
        EXPECT_EQ(first.text("mj"), "35");
        EXPECT_DOUBLE_EQ(first.number("bl1"), 2.0);
        EXPECT_EQ(first.date("enddate"), QDate(2022, 1, 4));
        // Built from the bill's cb_update and zjyxq joined by 至.
        EXPECT_EQ(first.text("myrq"), "2021-03-05至2021-04-04");
        EXPECT_EQ(first.text("kdr"), "system");
        EXPECT_EQ(first.text("kdrq"), "2021-03-05 10:11:12");
        // Fee names carry their colon, meter names stand alone.
        EXPECT_EQ(p.request.variables.value("Memo_f1").toString(), "电视费：");
        EXPECT_EQ(p.request.variables.value("Memo_rs").toString(), "热水");
        EXPECT_EQ(p.request.variables.value("Memo_tz").toString(), "");
    }
    EXPECT_EQ(logLines("批量打印收费单"), 2);
    EXPECT_EQ(logLines("批量打印通知单"), 1);

    // A room let twice by mistake still prints its bill once.
    db().exec("insert into client_into(id,fw_id,zkhname,istrue) values(7,100,'张三',1)");
    EXPECT_EQ(rooms(batch_prints::prepare(*dm, Kind::Notice).request),
              (QStringList{"A栋#101", "A栋#102"}));
}

TEST_F(BatchPrint, RefusalsAreLoggedToo) {
    const struct {
        bool preprinted;
        bool ticked;
        Kind kind;
        const char* refusal; // empty: prints
    } cases[] = {
        {true, true, Kind::Sheet, "特殊收费单模式不具备批量打印收费单功能"},
        {true, true, Kind::Sheet2, "特殊收费单模式不具备批量打印收费单功能"},
        {true, true, Kind::Notice, ""},
        {false, false, Kind::Sheet, "没有数据打印"},
        {false, false, Kind::Notice, "没有数据打印"},
        {true, false, Kind::Sheet2, "特殊收费单模式不具备批量打印收费单功能"},
    };
    int logged = 0;
    for (const auto& c : cases) {
        // In preprinted mode (tsDy1), Sheet and Sheet2 are refused while Notice still prints.
        dm->settings().login.tsDy1 = c.preprinted;
        // Ticks or unticks the two printable bills. In the last case nothing is ticked, yet the
        // preprinted refusal is still the message, so that check comes before the no-data check.
        db().exec("update cb set isqdtf=? where id in (1,2)", {c.ticked});
        const batch_prints::Prepared p = batch_prints::prepare(*dm, c.kind);
        EXPECT_EQ(p.outcome.ok, QString(c.refusal).isEmpty()) << c.refusal;
        if (!p.outcome.ok) {
            EXPECT_EQ(p.outcome.message, c.refusal);
            // A refused request carries no rows.
            EXPECT_TRUE(p.request.rows.empty());
        }
        EXPECT_EQ(count("select count(*) from log1 where dz='打印'"), ++logged) << c.refusal;
    }
}

// Two printable bills give two pages in one report, in room order, with the amount shown to two
// decimals.
TEST_F(BatchPrint, EveryBillIsAPageOfOnePrint) {
    const batch_prints::Prepared p = batch_prints::prepare(*dm, Kind::Notice);
    const PreparedReport prepared = prepareReport(*dm, p.request);
    ASSERT_TRUE(prepared.report) << prepared.error.toStdString();
    EXPECT_EQ(prepared.report->pageCount(), 2);
    const QString text = prepared.report->plainText();
    EXPECT_LT(text.indexOf("A栋#101"), text.indexOf("A栋#102")) << text.toStdString();
    EXPECT_TRUE(text.contains("1288.80"));
}

TEST_F(BatchPrint, TheCollectionOpensTheSheetsWithEveryTickCleared) {
    TfrmSf collection(*dm, prompt, files);
    for (const char* button : {"btnBatchSheet", "btnBatchSheet2"}) {
        // Re-ticks every bill before each button, so the window's clearing is checked on each
        // pass.
        db().exec("update cb set isqdtf=1");
        inBatchWindow(collection, button, [&](TfrmPl_dysfd& w) {
            EXPECT_EQ(w.windowTitle(), "批量选择要打印收费单");
            EXPECT_EQ(w.objectName(),
                      QString(button) == "btnBatchSheet" ? "TfrmPl_dysfd" : "TfrmPl_dysfd2");
            // Paid bills lose their tick as well.
            EXPECT_EQ(count("select count(*) from cb where isqdtf<>0"), 0);
            // Column 2 holds the room code. All five unpaid bills are listed, including the unread
            // one, the ended tenancy and #104; only the paid #203 is missing.
            EXPECT_EQ(column(w, 2),
                      (QStringList{"A栋#101", "A栋#102", "B栋#201", "B栋#202", "A栋#104"}));
            EXPECT_EQ(grid(w).footerText("thismonth"), "记录数：5");
            // With every tick cleared, printing opens no preview and shows the no-data prompt
            // instead.
            EXPECT_EQ(printedPages(w), -1);
            EXPECT_EQ(prompt.lastText(), "没有数据打印");

            // Select-all writes isqdtf=1 to cb, not just to the view, as the count shows.
            click(w, "btnSelectAll");
            EXPECT_EQ(ticks(w), QList<int>(5, Qt::Checked));
            EXPECT_EQ(count("select count(*) from cb where isqdtf=1"), 5);
            EXPECT_EQ(printedPages(w), 3); // not B栋#201 (unread) nor B栋#202 (left)
            // Select-none only needs to clear the view ticks here; the database is not checked
            // after it.
            click(w, "btnSelectNone");
            EXPECT_EQ(ticks(w), QList<int>(5, Qt::Unchecked));
        });
    }
}

TEST_F(BatchPrint, TheSettlementPrintsTheNoticesOfTheTickedBills) {
    TfrmOperation settlement(*dm, prompt, files);
    // Preprinted mode refuses only sheets, so the notices must still print with it on.
    dm->settings().login.tsDy1 = true; // the notices have no special layout
    inBatchWindow(settlement, "btnNotices", [&](TfrmPl_dysfd& w) {
        EXPECT_EQ(w.objectName(), "TfrmPl_dytzd");
        QTableView* view = grid(w).view();
        // Grid row 1 is #102, which is cb id 1, as the assertion after the click confirms.
        const QModelIndex tick = view->model()->index(1, view->horizontalHeader()->logicalIndex(8));
        // Clicks the centre of the tick cell as a user would. The toggle is stored in cb straight
        // away.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(tick).center());
        EXPECT_EQ(count("select count(*) from cb where isqdtf=1 and id=1"), 1);
        // Only #102 is ticked, so the preview has a single page.
        EXPECT_EQ(printedPages(w), 1);
    });
    EXPECT_EQ(logLines("批量打印通知单"), 1);
}

TEST(PrintBillsCli, TicksABuildingsBillsAndWritesThemIntoOnePdf) {
    TempData data;
    const QString dir = data.path();
    // Appends the data folder to every command, collects stdout and stderr into strings and
    // returns the exit code. When asked, `printed` receives both outputs joined.
    const auto cli = [&dir](QStringList args, QString* printed = nullptr) {
        args << "--data" << dir;
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = runCli(args, o, e);
        o.flush();
        e.flush();
        if (printed)
            *printed = out + err;
        return code;
    };
    // A server database is made by the data module, a folder's file by init.
    if (!data.pointAtServer(connectedTemplate())) {
        ASSERT_EQ(cli({"init"}), 0);
    }
    {
        // The block ends dm's lifetime before the first print-bills run opens the same data.
        FixedClock clock{QDate(2021, 3, 5)};
        TDM dm(dir, clock);
        ASSERT_TRUE(dm.connect());
        addBills(*dm.db());
    }
    const QString pdf = data.file("notices.pdf");
    QString printed;
    ASSERT_EQ(cli({"print-bills", "--kind", "notice", "--out", pdf, "--building", "A栋"}, &printed),
              0)
        << printed.toStdString();
    // A栋#104 was not ticked before; the command ticks the building's bills itself.
    EXPECT_EQ(printed.count('\n'), 3) << printed.toStdString();
    EXPECT_LT(printed.indexOf("A栋#101"), printed.indexOf("A栋#104"));
    // The PDF text check runs only when pdfText yields a value.
    if (const auto text = pdfText(pdf)) {
        EXPECT_TRUE(text->contains("A栋#102")) << text->toStdString();
    }

    // A building without bills ends with code 2 and the no-data message.
    EXPECT_EQ(cli({"print-bills", "--kind", "sheet", "--out", pdf, "--building", "C栋"}, &printed),
              2);
    EXPECT_TRUE(printed.contains("没有数据打印")) << printed.toStdString();
    // An unknown --kind ends with code 1.
    EXPECT_EQ(cli({"print-bills", "--kind", "receipt", "--out", pdf}), 1);
}

} // namespace
