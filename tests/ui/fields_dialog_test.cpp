/*
 * Tests TfrmFields and TfrmFields_1, which list a grid's columns with a shown tick and save them
 * through GridLayoutStore under a key of form, grid view and user. LayoutFixture supplies a
 * working store, a store without a database, the database and a row counter. The saved layout text
 * is read back as caption&width&shown&position entries, each followed by a comma.
 */
#include "fields_dialog.h"
#include "layout_fixture.h"
#include "scripted_prompt.h"
#include "widget_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// Form name, grid view name and user, identifying one saved layout.
const LayoutKey kKey{"frmFw", "cxGrid1DBTableView1", "张三"};

// Caption, width, shown flag and position; 结余 starts hidden in the grid.
std::vector<LayoutColumn> gridColumns() {
    return {{"楼栋号", 80, true, 0}, {"房号", 100, true, 1}, {"结余", 70, false, 2}};
}

struct FieldsDialogTest : LayoutFixture {
    ScriptedPrompt prompt;
    FieldsDialogTest() {
        prompt.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    // Column 0 of the dialog's table holds the caption and column 1 the shown tick.
    static QAbstractItemModel* rows(QDialog& d) {
        return d.findChild<QTableView*>("fieldsGrid")->model();
    }
    static QStringList captions(QDialog& d) {
        QStringList out;
        for (int r = 0; r < rows(d)->rowCount(); ++r)
            out << rows(d)->index(r, 0).data().toString();
        return out;
    }
};

} // namespace

TEST_F(FieldsDialogTest, FirstOpeningCreatesRowsAndTicksAreSaved) {
    TfrmFields dialog(store, kKey, gridColumns(), prompt);
    dialog.show();
    ASSERT_TRUE(eventually([&] { return rows(dialog)->rowCount() == 3; }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("字段显示自定义"));
    EXPECT_EQ(rows(dialog)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("字段名称"));
    EXPECT_EQ(rows(dialog)->headerData(1, Qt::Horizontal).toString(), QStringLiteral("显示"));
    // Created shown, at the grid's widths and places.
    EXPECT_EQ(store.readLayoutText(kKey),
              QStringLiteral("楼栋号&80&1&0,房号&100&1&1,结余&70&1&2,"));

    // Unticking 房号 and pressing OK stores 0 in its shown field.
    rows(dialog)->setData(rows(dialog)->index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(store.readLayoutText(kKey),
              QStringLiteral("楼栋号&80&1&0,房号&100&0&1,结余&70&1&2,"));
}

TEST_F(FieldsDialogTest, RefetchRebuildsTheRowsFromTheGrid) {
    store.ensureFieldRows(kKey, {{"旧列", 50, true, 0}}, GridLayoutStore::RowKind::Full);
    store.setShown(kKey, "旧列", false);
    TfrmFields dialog(store, kKey, gridColumns(), prompt);
    dialog.show();
    // Existing rows are kept on opening.
    ASSERT_TRUE(eventually([&] { return captions(dialog) == QStringList{"旧列"}; }));

    // Refetching replaces the stored rows with the grid's three columns, reports success and moves
    // the progress bar to 3.
    QTest::mouseClick(dialog.findChild<QPushButton*>("refetchButton"), Qt::LeftButton);
    EXPECT_EQ(captions(dialog), (QStringList{"楼栋号", "房号", "结余"}));
    EXPECT_EQ(prompt.texts(), QStringList{"获取成功！"});
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progressBar")->value(), 3);
    EXPECT_EQ(rowCount(kKey), 3);
}

// Without a layout database the dialog shows its message and closes as rejected.
TEST_F(FieldsDialogTest, WithoutTheLayoutDatabaseItSaysSoAndCloses) {
    TfrmFields dialog(noStore, kKey, gridColumns(), prompt);
    dialog.show();
    EXPECT_TRUE(eventually([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompt.texts(), QStringList{"字段数据库连接异常！"});
}

TEST_F(FieldsDialogTest, JournalVariantKeepsCaptionRowsShownByDefault) {
    const LayoutKey journal{"frmCwls", "cxGrid1DBBandedTableView1", "张三"};
    // Columns are given by caption only, and their rows start ticked and are stored with an empty
    // cd.
    TfrmFields_1 dialog(store, journal, {{"金额"}, {"金额合计"}}, prompt);
    dialog.show();
    ASSERT_TRUE(eventually([&] { return captions(dialog) == QStringList{"金额", "金额合计"}; }));
    EXPECT_EQ(rows(dialog)->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(db->exists("select 1 from cxgrid_fields where formname='frmCwls' and cd is null"));
    rows(dialog)->setData(rows(dialog)->index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    // Unticking a row adds its caption, followed by a comma, to the hidden list.
    EXPECT_EQ(store.hiddenCaptions(journal), QStringLiteral("金额合计,"));
}
