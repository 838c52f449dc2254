/*
 * Tests TFrmPreView, the report preview window with page buttons, zoom buttons, print and
 * save-as-PDF, and the print path that opens it modally. The fixture prepares a Deposit report of
 * three rows, giving three pages, and builds the window with scripted prompt and file dialogs
 * whose failure handlers turn any unscripted question into a test failure. Tests show the window,
 * press buttons by object name or send keys, and check the page shown, the zoom, the dialog
 * requests and the saved PDF's text.
 */
#include "../ui/qt_print.h"
#include "../ui/widget_fixture.h"
#include "poppler.h"
#include "preview_window.h"
#include "print_actions.h"
#include "print_fixture.h"
#include "report_builder.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct PreviewTest : ::testing::Test {
    PrintData print;
    ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    std::unique_ptr<Report> report;
    std::unique_ptr<TFrmPreView> window;

    void SetUp() override {
        prompt.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        files.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        std::vector<Row> rows;
        for (double amount : {100.0, 200.0, 300.0})
            rows.push_back(rowOf({{"name", "李四"}, {"expand12", amount}, {"dj_h", "Djd1"}}));
        PreparedReport prepared = prepareReport(print.tdm, {"Deposit", rows, {}});
        ASSERT_TRUE(prepared.report) << prepared.error.toStdString();
        report = std::move(prepared.report);
        // The last argument is the default PDF path, later offered as the save dialog's starting
        // point.
        window = std::make_unique<TFrmPreView>(*report, prompt, files,
                                               print.data.file("export/Deposit.pdf"));
    }

    QPushButton* button(const char* name) {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    void click(const char* name) { button(name)->click(); }
    QString pageLabel() { return window->findChild<QLabel*>("pageLabel")->text(); }
};

} // namespace

TEST_F(PreviewTest, TheButtonsInTheirOrder) {
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    // Sorted by x after showing, since the buttons only have their final positions once laid out.
    showActive(*window);
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton* b : buttons)
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"第一页", "上一页", "下一页", "最后一页", "打印", "保存PDF",
                                     "适合窗口", "实际大小", "适合宽度", "关闭"}));
}

TEST_F(PreviewTest, OpensAtActualSizeEachTimeItIsShown) {
    showActive(*window);
    EXPECT_DOUBLE_EQ(window->preview()->zoomFactor(), 1.0);
    EXPECT_TRUE(button("btnActual")->isChecked());

    click("btnWidth");
    EXPECT_EQ(window->preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(button("btnWidth")->isChecked());
    EXPECT_FALSE(button("btnActual")->isChecked());
    click("btnWhole");
    EXPECT_EQ(window->preview()->zoomMode(), QPrintPreviewWidget::FitInView);

    // Hiding and showing again resets the zoom to actual size, whatever mode was last chosen.
    window->hide();
    showActive(*window);
    EXPECT_DOUBLE_EQ(window->preview()->zoomFactor(), 1.0);
    EXPECT_TRUE(button("btnActual")->isChecked());
}

TEST_F(PreviewTest, ButtonsAndPageKeysTurnThePages) {
    showActive(*window);
    ASSERT_EQ(window->pageCount(), 3);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(pageLabel(), "第 1 页 / 共 3 页");

    struct Step {
        const char* button;
        int key;
        int page;
    };
    // The keys go to the preview's own view, which would otherwise scroll.
    QWidget* view = window->preview()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    // Next at the last page and Prior at the first leave the page unchanged.
    const std::vector<Step> steps = {
        {"btnNext", 0, 2},
        {"btnLast", 0, 3},
        {"btnNext", 0, 3},
        {"btnPrior", 0, 2},
        {"btnFirst", 0, 1},
        {"btnPrior", 0, 1},
        {nullptr, Qt::Key_PageDown, 2},
        {nullptr, Qt::Key_End, 3},
        {nullptr, Qt::Key_PageUp, 2},
        {nullptr, Qt::Key_Home, 1},
    };
    for (const Step& s : steps) {
        if (s.button)
            click(s.button);
        else
            QTest::keyClick(view, static_cast<Qt::Key>(s.key));
        EXPECT_EQ(window->currentPage(), s.page) << (s.button ? s.button : "key") << " " << s.key;
    }
    // With the focus on a button the keys still turn pages.
    button("btnPrint")->setFocus();
    QTest::keyClick(button("btnPrint"), Qt::Key_End);
    EXPECT_EQ(window->currentPage(), 3);
    EXPECT_EQ(pageLabel(), "第 3 页 / 共 3 页");
}

TEST_F(PreviewTest, SavesThePdfTheUserNames) {
    showActive(*window);
    const QString chosen = print.data.file("slips/定金单");
    files.queueAnswer(chosen);
    // The dialog starts at the window's default path; the chosen name lacks an extension, so .pdf
    // is added.
    click("btnPdf");
    ASSERT_EQ(files.requests().size(), 1);
    EXPECT_EQ(files.requests()[0].start, print.data.file("export/Deposit.pdf"));
    ASSERT_TRUE(QFileInfo::exists(chosen + ".pdf"));
    EXPECT_EQ(prompt.texts(), QStringList{"PDF文件已保存：" + chosen + ".pdf"});
    const auto text = pdfText(chosen + ".pdf");
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    for (const char* capitals : {"壹佰元整", "贰佰元整", "叁佰元整"})
        EXPECT_TRUE(text->contains(capitals)) << capitals;

    // Cancelled: nothing written, nothing said.
    prompt.clear();
    // An empty answer from the file dialog is a cancel.
    files.queueAnswer(QString());
    click("btnPdf");
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// The generic editor's print button, end to end: the preview opens modally
// with the slip, and the slip is saved from there.
TEST(PrintBaseinfoDocument, PreviewsTheSlipAndSavesItAsAPdf) {
    PrintData print;
    ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    const qint64 id = print.addBaseinfo(depositSlip());
    const QString pdf = print.data.file("deposit.pdf");
    files.queueAnswer(pdf);
    int pages = 0;
    // printBaseinfoDocument opens the preview modally, so this zero-delay timer fires inside the
    // modal loop, finds the visible preview, records its page count, turns the page, saves and
    // closes it, which lets the call return.
    QTimer::singleShot(0, [&] {
        TFrmPreView* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmPreView*>(w); p && p->isVisible())
                preview = p;
        // If no preview is found, pages stays 0 and the check below fails.
        if (!preview)
            return;
        pages = preview->pageCount();
        preview->nextPage();
        preview->savePdf();
        preview->close();
    });
    printBaseinfoDocument(print.tdm, prompt, files, nullptr, 29, id);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(prompt.texts(), QStringList{"PDF文件已保存：" + pdf});
    const auto text = pdfText(pdf);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // The deposit slip's amount must appear in capitals in the saved PDF.
    EXPECT_TRUE(text->contains("壹仟贰佰叁拾肆元伍角陆分")) << text->toStdString();
}
