/*
 * Drives the batch-reading window over one let room, A#101, whose room, client and tenancy SetUp
 * seeds. The list, import and process buttons are clicked by name. The test checks the prompt, the
 * grid, cb, the result box and the kept result file, which a new window shows again. Further tests
 * check the prompts for a sheet without lines and for a cancelled import.
 */
#include "batch_reading.h"
#include "batch_reading_window.h"
#include "gui_test.h"
#include "scripted_file_dialogs.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

struct BatchReadingWindow : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        // Scripted-dialog failures become non-fatal test failures with their text.
        files.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        db().exec("insert into baseinfo(id,flag,code,expand10,expand5,z3,zjyxq,bm_id) values"
                  "(100,4,'A#101',1,3000,2,'2021-03-05',1)");
        db().exec("insert into baseinfo(id,flag,code,name) values(101,2,'101','张三')");
        db().exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,startdate,"
                  "istrue) values(1,100,'A#101',101,'张三','月交租',5,'2021-01-05',1)");
    }
};

TEST_F(BatchReadingWindow, ListsImportsAndProcessesAMonth) {
    TfrmOperation2 w(*dm, prompt, files);
    // The month controls open on March 2021, the 202103 month the sheet lines below carry.
    EXPECT_EQ(find<QSpinBox>(w, "spnYear")->value(), 2021);
    EXPECT_EQ(find<QSpinBox>(w, "spnMonth")->value(), 3);
    click(w, "btnList");
    EXPECT_EQ(prompt.lastText(), batch_reading::kListed);
    EXPECT_EQ(grid(w).rowCount(), 1);

    const QString sheet = data.file("sheet.csv");
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("月份,房号,客户,a,b,c,d,e,f,g,h,i,j,k\n"
            "202103,A#101,张三,0,0,0,0,0,100,0,0,,5,2021-01-05\n"
            "202103,A#999,李四,0,0,0,0,0,100,0,0,,5,2021-01-05\n");
    f.close();
    files.queueAnswer(sheet);
    click(w, "btnImport");
    EXPECT_EQ(prompt.lastText(), batch_reading::kImported);
    // After the import the grid shows both sheet lines, the unknown A#999 included.
    EXPECT_EQ(grid(w).rowCount(), 2);

    click(w, "btnProcess");
    EXPECT_EQ(prompt.lastText(), batch_reading::kProcessed);
    // 100 electricity units at A#101's z3 of 2 give the ydfy of 200.
    EXPECT_EQ(count("select count(*) from cb where thismonth='202103' and ydfy=200"), 1);
    const QString results = find<QPlainTextEdit>(w, "memResults")->toPlainText();
    EXPECT_TRUE(results.startsWith(QStringLiteral("第2条数据：A#999无法识别")));
    QFile kept(batch_reading::resultFile(data.path()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(kept.readAll()).contains(QStringLiteral("A#999无法识别")));

    // The result box is there again the next time the window opens.
    TfrmOperation2 again(*dm, prompt, files);
    EXPECT_TRUE(find<QPlainTextEdit>(again, "memResults")->toPlainText().contains("A#999"));
}

TEST_F(BatchReadingWindow, ASheetWithoutLinesIsNamedAsSuch) {
    TfrmOperation2 w(*dm, prompt, files);
    const QString sheet = data.file("sheet.csv");
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("月份,房号,客户\n,A#101,张三\n");
    f.close();
    files.queueAnswer(sheet);
    click(w, "btnImport");
    // The sheet's only line has no month, so the import first says kNoLines, then kImported, and
    // the grid stays empty.
    EXPECT_EQ(prompt.texts(), QStringList({batch_reading::kNoLines, batch_reading::kImported}));
    EXPECT_EQ(grid(w).rowCount(), 0);
}

TEST_F(BatchReadingWindow, ACancelledImportAsksForASheet) {
    TfrmOperation2 w(*dm, prompt, files);
    // An empty answer stands for a cancelled dialog.
    files.queueAnswer({});
    click(w, "btnImport");
    EXPECT_EQ(prompt.lastText(), batch_reading::kChooseSheet);
}

} // namespace
