/*
 * Tests collection_prints, which turns a bill or a supplementary-fee row into a PrintRequest: a
 * template name, rows and named variables that prepareReport renders into a report. spacedCapitals
 * is tested on its own. The fixture adds room A栋#101 with two current tenancies and one collected
 * June bill, id 31. The tests check the receipt's fields and labels, how the login setting tsDy1
 * changes labels and adds spaced capitals, reprints that ignore tenancies, the supplementary-fee
 * receipt, and that each of the three templates fills exactly one page.
 */
#include "collection_prints.h"
#include "print_fixture.h"
#include "report_builder.h"
#include "util/money_words.h"

#include <gtest/gtest.h>

using namespace collection_prints;

namespace {

TEST(SpacedCapitals, OnlyTheDigitsStayInTheirPlaces) {
    const struct {
        double amount;
        QString spaced;
    } cases[] = {
        {1234.50, "壹  贰  叁  肆  伍  "},
        {1005, "壹  零伍    "},
        {0.06, "  陆  "},
    };
    // On a mismatch, the message also prints the amount's chineseMoney text for comparison.
    for (const auto& c : cases) {
        const Money m = Money::fromYuan(c.amount);
        EXPECT_EQ(spacedCapitals(m), c.spaced)
            << c.amount << " " << util::chineseMoney(m).toStdString();
    }
}

// A collected June bill of room A栋#101, let to 王五; the room also carries a
// stale second "current" tenancy, which must not print the bill twice.
struct CollectionPrints : ::testing::Test {
    PrintData print;
    // The bill id is fixed so that its dj_h, Sfd0000031, matches it.
    qint64 bill = 31;

    void SetUp() override {
        print.tdm.session().operatorName = "张会计";
        const qint64 room = print.addBaseinfo(
            {{"flag", 4}, {"code", "A栋#101"}, {"expand1", "35"}, {"expand20", "朝南"}});
        Database& db = *print.tdm.db();
        // Two tenancies of the same room are both current. The receipt must still carry exactly
        // one row.
        for (int id : {1, 2})
            db.insert("client_into", {{"id", id},
                                      {"fw_id", room},
                                      {"istrue", true},
                                      {"startdate", QDate(2024, 1, 5)},
                                      {"enddate", QDate(2025, 1, 4)}});
        // The amounts agree with each other: the balance 48.3 is the receivable 1348.3 minus the
        // 1300 received.
        db.insert("cb", {{"id", bill},
                         {"dj_h", "Sfd0000031"},
                         {"fw_id", room},
                         {"fw_code", "A栋#101"},
                         {"lxr", "王五"},
                         {"cb_year", "2024"},
                         {"cb_month", "06"},
                         {"cb_update", QDate(2024, 6, 6)},
                         {"zjyxq", QDate(2024, 7, 5)},
                         {"up_cbdatetime", QDate(2024, 5, 5)},
                         {"cbdatetime", QDate(2024, 6, 5)},
                         {"fwzj", 1200.0},
                         {"bszj", 30.0},
                         {"field6", 4.5},
                         {"dsf", 20.0},
                         {"field3", 5.0},
                         {"ydfy", 88.8},
                         {"ysje", 1348.3},
                         {"ssje", 1300.0},
                         {"yskye", 48.3},
                         {"dxze", "壹仟叁佰元整"},
                         {"cldate", QDate(2024, 6, 8)},
                         {"isover", true}});
    }
};

// myrq runs from cb_update to zjyxq, and cbrq from up_cbdatetime to cbdatetime. kdr is the
// session's operator. Labels end with a colon unless tsDy1 is set. A negative rent empties myrq,
// and an unknown bill gives no rows.
TEST_F(CollectionPrints, ReceiptCarriesThePeriodsTheOperatorAndTheNames) {
    PrintRequest r = receiptRequest(print.tdm, bill);
    EXPECT_EQ(r.templateName, "bill3");
    ASSERT_EQ(r.rows.size(), 1u);
    const Row& row = r.rows.front();
    EXPECT_EQ(row.text("myrq"), "2024-06-06至2024-07-05");
    EXPECT_EQ(row.text("cbrq"), "2024-05-05至2024-06-05");
    EXPECT_EQ(row.text("kdr"), "张会计");
    EXPECT_EQ(row.text("kdrq"), "2024-03-05 10:20:30");
    EXPECT_EQ(row.text("cmemo"), "朝南");
    EXPECT_EQ(r.variables.value("Memo_rs").toString(), "热水：");
    EXPECT_EQ(r.variables.value("Memo_f1").toString(), "电视费：");
    EXPECT_EQ(r.variables.value("Memo_tz").toString(), "");

    print.tdm.settings().login.tsDy1 = true;
    r = receiptRequest(print.tdm, bill);
    EXPECT_EQ(r.variables.value("Memo_rs").toString(), "热水");

    print.tdm.db()->exec("update cb set fwzj=-10 where id=?", {bill});
    EXPECT_EQ(receiptRequest(print.tdm, bill).rows.front().text("myrq"), "");
    EXPECT_TRUE(receiptRequest(print.tdm, 999).rows.empty());
}

// Memo_ts1 appears only with tsDy1, and Memo_f1 is then left out. Memo_ts1 holds the capitals of
// 1200 + 30 + 4.5 = 1234.5. The Bill1 sheet instead carries Memo_ts2, for 20 + 5 + 88.8 = 113.8.
TEST_F(CollectionPrints, ChargeSheetsAddTheSpacedCapitalsOnPreprintedForms) {
    PrintRequest plain = chargeSheetRequest(print.tdm, bill, Sheet::Bill);
    EXPECT_EQ(plain.templateName, "bill");
    ASSERT_EQ(plain.rows.size(), 1u);
    EXPECT_EQ(plain.rows.front().text("nf"), "2024");
    EXPECT_EQ(plain.variables.value("Memo_db").toString(), "电：");
    EXPECT_FALSE(plain.variables.contains("Memo_ts1"));

    print.tdm.settings().login.tsDy1 = true;
    const PrintRequest spaced = chargeSheetRequest(print.tdm, bill, Sheet::Bill);
    EXPECT_EQ(spaced.variables.value("Memo_ts1").toString(),
              spacedCapitals(Money::fromYuan(1234.5))); // rent + bszj + field6
    EXPECT_FALSE(spaced.variables.contains("Memo_f1"));
    const PrintRequest second = chargeSheetRequest(print.tdm, bill, Sheet::Bill1);
    EXPECT_EQ(second.templateName, "bill_1");
    EXPECT_EQ(second.variables.value("Memo_ts2").toString(),
              spacedCapitals(Money::fromYuan(113.8))); // dsf + field3 + ydfy
}

// Even with no current tenancy, a reprint still yields the bill's row. Without tsDy1 a reprint
// uses bill3 whatever sheet is asked for, and with tsDy1 it uses the sheet's own template and
// capitals.
TEST_F(CollectionPrints, ReprintsNeedOnlyTheBillAndItsRoom) {
    print.tdm.db()->exec("update client_into set istrue=0");
    PrintRequest r = reprintRequest(print.tdm, bill, Sheet::Bill);
    EXPECT_EQ(r.templateName, "bill3");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows.front().text("myrq"), "2024-06-06至2024-07-05");
    EXPECT_EQ(r.variables.value("Memo_f3").toString(), "自定义费1：");

    print.tdm.settings().login.tsDy1 = true;
    r = reprintRequest(print.tdm, bill, Sheet::Bill);
    EXPECT_EQ(r.templateName, "bill");
    EXPECT_EQ(r.variables.value("Memo_ts1").toString(), spacedCapitals(Money::fromYuan(1234.5)));
    r = reprintRequest(print.tdm, bill, Sheet::Bill1);
    EXPECT_EQ(r.templateName, "bill_1");
    EXPECT_EQ(r.variables.value("Memo_ts2").toString(), spacedCapitals(Money::fromYuan(113.8)));
}

// The fee row's electricity label differs from the bill sheets' (电费用： against 电：). The rendered
// page must show the document number, both amounts with two decimals, and the capitals.
TEST_F(CollectionPrints, SupplementaryFeeReceipt) {
    print.tdm.db()->insert("bfy", {{"id", 5},
                                   {"dj_h", "Bfd0000005"},
                                   {"code", "A栋#101"},
                                   {"khname", "王五"},
                                   {"expand9", QDate(2024, 6, 8)},
                                   {"yj", 1000.0},
                                   {"up_yskye", 350.0},
                                   {"hj", 1000.0},
                                   {"yskye", 350.0},
                                   {"dxze", "壹仟元整"}});
    const PrintRequest r = supplementaryFeeRequest(print.tdm, 5);
    EXPECT_EQ(r.variables.value("Memo_db").toString(), "电费用：");
    EXPECT_EQ(r.variables.value("yjname1").toString(), "房屋押金");
    const PreparedReport prepared = prepareReport(print.tdm, r);
    ASSERT_TRUE(prepared.report) << prepared.error.toStdString();
    EXPECT_EQ(prepared.report->pageCount(), 1);
    for (const char* shown : {"中途补交费用收据", "Bfd0000005", "1000.00", "350.00", "壹仟元整"})
        EXPECT_TRUE(prepared.report->plainText().contains(QString::fromUtf8(shown))) << shown;
}

// 1348.30 is the bill's receivable and 88.80 its ydfy. 2024年06月 comes from cb_year and cb_month.
// On failure, the whole page text is printed.
TEST_F(CollectionPrints, TheThreeTemplatesFillOnePageEach) {
    const struct {
        PrintRequest request;
        QStringList shows;
    } prints[] = {
        {receiptRequest(print.tdm, bill), {"租户交费收据", "A栋#101", "1300.00", "壹仟叁佰元整"}},
        {chargeSheetRequest(print.tdm, bill, Sheet::Bill), {"收费通知单", "1348.30", "王五"}},
        {chargeSheetRequest(print.tdm, bill, Sheet::Bill1), {"收费单", "88.80", "2024年06月"}},
    };
    for (const auto& p : prints) {
        const PreparedReport prepared = prepareReport(print.tdm, p.request);
        ASSERT_TRUE(prepared.report) << prepared.error.toStdString();
        EXPECT_EQ(prepared.report->pageCount(), 1) << p.request.templateName.toStdString();
        const QString text = prepared.report->plainText();
        for (const QString& s : p.shows)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
