/*
 * Drives the base-data import window end to end. A scripted file dialog hands over a CSV sheet
 * written by the test, and buttons are clicked by object name. After each step the test checks the
 * prompt's last message, the grid, the result box and the client_into table. The grid's fee and
 * price captions are checked against the names held in the settings.
 */
#include "band_header.h"
#include "base_import.h"
#include "base_import_window.h"
#include "gui_test.h"
#include "scripted_file_dialogs.h"

#include <QFile>
#include <QPlainTextEdit>

namespace {

struct BaseImportWindow : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        // Whatever the scripted dialogs report as a failure becomes a non-fatal gtest failure with
        // its text, so the test goes on and later checks still run.
        files.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
};

TEST_F(BaseImportWindow, ImportsASheetAndReportsTheRefusedLines) {
    TfrmPldr w(*dm, prompt, files);
    EXPECT_EQ(w.windowTitle(), base_import::kTitle);
    EXPECT_NE(w.findChild<BandHeader*>(), nullptr);
    // Fee and price captions come from the settings.
    EXPECT_TRUE(grid(w).shownCaptions().contains(dm->settings().fields.feeName(0)));
    EXPECT_TRUE(grid(w).shownCaptions().contains(dm->settings().fields.meterName(2) + "单价"));
    EXPECT_FALSE(grid(w).isColumnShown(QStringLiteral("管理处")));

    const QString sheet = data.file("base.csv");
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("客户资料\n楼栋号,房号\n"
            "A,101,,张三,,,,5,,2021-03-31,900,,,,,,,,,,,,,,2021-01-01,2021-12-31\n"
            "A,102,,李四,,,按天交租,5,,2021-03-31,900,,,,,,,,,,,,,,2021-01-01,2021-12-31\n");
    f.close();
    files.queueAnswer(sheet);
    click(w, "btnImport");
    EXPECT_EQ(prompt.lastText(), base_import::kImported);
    EXPECT_EQ(grid(w).rowCount(), 2);
    EXPECT_EQ(grid(w).footerText(QStringLiteral("expand7")), QStringLiteral("房间数：2"));

    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), base_import::kProcessed);
    EXPECT_EQ(find<QPlainTextEdit>(w, "memResults")->toPlainText(),
              QStringLiteral("第2条数据，收费类型填写不正确！"));
    EXPECT_EQ(db().scalar("select count(*) from client_into").toInt(), 1);
}

TEST_F(BaseImportWindow, ACancelledImportAsksForASheetAndSavesNothing) {
    TfrmPldr w(*dm, prompt, files);
    // An empty answer plays the part of a cancelled file dialog.
    files.queueAnswer(QString());
    click(w, "btnImport");
    EXPECT_EQ(prompt.lastText(), base_import::kChooseSheet);
    // Saving with no rows open must add no prompt message, so the message count is taken here and
    // compared after the click.
    const auto messages = prompt.entries().size();
    click(w, "btnSave"); // no rows open: nothing happens
    EXPECT_EQ(prompt.entries().size(), messages);
}

} // namespace
