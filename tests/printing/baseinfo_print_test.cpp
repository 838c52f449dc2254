/*
 * Prints the basic-information slips through prepareBaseinfoReport to PDF and reads the text back
 * with pdftotext to check what each slip shows. slipText prepares the report for a flag and an id,
 * saves it as slip-<id>.pdf in the test data folder and returns its text, so each test only feeds
 * rows from the print fixture and checks strings. Tests skip when pdftotext is absent. The last
 * test goes through printBaseinfoDocument instead and checks that requests with nothing to print
 * only say kNothingToPrint.
 */
#include "../ui/qt_print.h"
#include "baseinfo_prints.h"
#include "poppler.h"
#include "print_actions.h"
#include "print_fixture.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

struct BaseinfoPrintTest : ::testing::Test {
    PrintData print;

    // The slip as a PDF's text; empty when poppler is missing.
    std::optional<QString> slipText(int flag, qint64 id) {
        const PreparedReport r = prepareBaseinfoReport(print.tdm, flag, id);
        EXPECT_TRUE(r.report) << r.error.toStdString();
        // A failed prepare returns an empty string rather than nullopt, so the caller does not
        // skip and its contains checks fail alongside the check above.
        if (!r.report)
            return QString();
        const QString pdf = print.data.file(QString("slip-%1.pdf").arg(id));
        EXPECT_TRUE(r.report->savePdf(pdf).ok());
        return pdfText(pdf);
    }
};

} // namespace

TEST_F(BaseinfoPrintTest, EachSlipPrintsItsDocumentAsAReceipt) {
    struct Case {
        QVariantMap row;
        QStringList texts;
    };
    // Texts every slip must carry; the last one is markup-like text that must appear literally,
    // not as markup.
    const QStringList everySlip = {"澄岭公寓管理有限公司",     "0571-88886666",  "1234.56",
                                   "壹仟贰佰叁拾肆元伍角陆分", "经手人：张会计", "<b>王&\"五'</b>"};
    // The deposit memo ends in {{memo_kdr}}, which must print as typed and not be filled in.
    const std::vector<Case> cases = {
        {depositSlip(),
         {"订房定金收据", "Djd0000007", "2024-03-05", "A栋#101", "13800138000", "交款人签字：",
          "月底入住 {{memo_kdr}}"}},
        {incomeSlip(),
         {"其他收入收据", "Srd0000012", "2024-03-04", "B栋#202", "停车费", "交款人签字："}},
        {expenseSlip(),
         {"其他支出单", "Zcd0000003", "2024-03-03", "维修费", "财务室", "收款人签字："}},
    };
    for (const Case& c : cases) {
        // The flag is taken from the row itself, so each case prints as the kind of document it
        // was stored as.
        const int flag = c.row.value("flag").toInt();
        const auto text = slipText(flag, print.addBaseinfo(c.row));
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        for (const QString& expected : everySlip + c.texts)
            EXPECT_TRUE(text->contains(expected)) << flag << ": " << expected.toStdString() << "\n"
                                                  << text->toStdString();
    }
}

TEST_F(BaseinfoPrintTest, TheCapitalsAlwaysMatchTheFigures) {
    // An offset row carries the deposit negated while its stored capitals lack the sign.
    QVariantMap offset = depositSlip();
    offset["expand12"] = -500;
    offset["dxze"] = "伍佰元整";
    offset["expand20"] = "定金对冲";
    const auto text = slipText(29, print.addBaseinfo(offset));
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // The figure -500 prints as -500.00 and its capitals gain the negative prefix, so the capitals
    // are derived from the amount rather than taken from the stored dxze.
    EXPECT_TRUE(text->contains("-500.00")) << text->toStdString();
    EXPECT_TRUE(text->contains("负伍佰元整")) << text->toStdString();
}

TEST_F(BaseinfoPrintTest, NothingToPrintIsSaidAndNoPreviewOpens) {
    const qint64 income = print.addBaseinfo(incomeSlip());
    struct Case {
        int flag;
        qint64 id;
    };
    // No such id; an id of another kind; a kind without a slip.
    const std::vector<Case> cases = {{29, 9999}, {29, income}, {4, income}};
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        ScriptedFileDialogs files;
        // Each case gets a fresh scripted prompt and dialogs, so texts() holds only that case's
        // messages; the parent is null.
        printBaseinfoDocument(print.tdm, prompt, files, nullptr, c.flag, c.id);
        EXPECT_EQ(prompt.texts(), QStringList{kNothingToPrint}) << c.flag << " " << c.id;
        // No modal preview is left open after the message.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
