/*
 * Tests the payment-notice print for one unpaid bill. SetUp stores a room through addBaseinfo,
 * then a contract and a bill in cb that point at it by fw_id. Each test calls
 * collection_prints::noticeRequest with the fixture's data module and the bill id. The first test
 * checks the request's single row and its variables. The second passes the same request to
 * prepareReport and searches the rendered page's plain text.
 */
#include "collection_prints.h"
#include "print_fixture.h"
#include "report_builder.h"

#include <gtest/gtest.h>

namespace {

// An unpaid March bill of room A栋#101 (35 m², remark 朝南, hot-water
// multiplier 2), let to 王五 under a contract of 2024.
struct NoticePrint : ::testing::Test {
    PrintData print;
    // The bill's primary key, used by the rent update in the loop and by every noticeRequest call.
    qint64 bill = 41;

    void SetUp() override {
        // The notice shows this operator as kdr, and the rendered page must contain it.
        print.tdm.session().operatorName = "张会计";
        // addBaseinfo returns the new room's id, so the contract and the bill can join to the room
        // through fw_id.
        const qint64 room = print.addBaseinfo({{"flag", 4},
                                               {"code", "A栋#101"},
                                               {"expand1", "35"},
                                               {"expand20", "朝南"},
                                               {"bl1", 2.0}});
        Database& db = *print.tdm.db();
        // The contract's startdate and enddate reach the notice row unchanged as startdate and
        // enddate.
        db.insert("client_into", {{"id", 1},
                                  {"fw_id", room},
                                  {"istrue", true},
                                  {"startdate", QDate(2024, 1, 5)},
                                  {"enddate", QDate(2025, 1, 4)}});
        // cb_update..zjyxq is the rent period printed as myrq, and up_cbdatetime..cbdatetime is
        // the reading period printed as cbrq.
        db.insert("cb", {{"id", bill},
                         {"dj_h", "Sfd0000041"},
                         {"fw_id", room},
                         {"fw_code", "A栋#101"},
                         {"lxr", "王五"},
                         {"cb_year", "2024"},
                         {"cb_month", "03"},
                         {"cb_update", QDate(2024, 3, 6)},
                         {"zjyxq", QDate(2024, 4, 5)},
                         {"up_cbdatetime", QDate(2024, 2, 6)},
                         {"cbdatetime", QDate(2024, 3, 5)},
                         {"fwzj", 1200.0},
                         {"ydfy", 88.8},
                         {"zj", 1288.8},
                         {"ysje", 1288.8},
                         {"ssje", 1288.8},
                         {"isover", false},
                         {"istrue", true}});
    }
};

TEST_F(NoticePrint, CarriesTheBillTheRoomTheContractAndThePeriods) {
    // Only the rent changes between cases. Zero rent still prints both periods, and only a
    // negative rent blanks them.
    const struct {
        double rent;
        QString rentPeriod;
        QString readingPeriod;
    } cases[] = {
        {1200.0, "2024-03-06至2024-04-05", "2024-02-06至2024-03-05"},
        {0.0, "2024-03-06至2024-04-05", "2024-02-06至2024-03-05"},
        // A refund of rent has no periods.
        {-50.0, "", ""},
    };
    for (const auto& c : cases) {
        // The stored bill is rewritten before each request, so each case sees its own rent. The
        // last case leaves fwzj at -50 for the checks after the loop.
        print.tdm.db()->exec("update cb set fwzj=? where id=?", {c.rent, bill});
        const PrintRequest r = collection_prints::noticeRequest(print.tdm, bill);
        EXPECT_EQ(r.templateName, "bill2");
        ASSERT_EQ(r.rows.size(), 1u);
        const Row& row = r.rows.front();
        EXPECT_EQ(row.text("myrq"), c.rentPeriod) << c.rent;
        EXPECT_EQ(row.text("cbrq"), c.readingPeriod) << c.rent;
        EXPECT_EQ(row.text("nf"), "2024");
        EXPECT_EQ(row.text("yf"), "03");
        EXPECT_EQ(row.text("cmemo"), "朝南");
        EXPECT_EQ(row.text("mj"), "35");
        EXPECT_EQ(row.date("startdate"), QDate(2024, 1, 5));
        EXPECT_EQ(row.date("enddate"), QDate(2025, 1, 4));
        EXPECT_DOUBLE_EQ(row.number("bl1"), 2.0);
        EXPECT_EQ(row.text("dj_h"), "Sfd0000041");
        EXPECT_EQ(row.text("kdr"), "张会计");
        EXPECT_EQ(row.text("kdrq"), "2024-03-05 10:20:30");
    }
    // This request runs with the rent of -50 left behind by the last case.
    const PrintRequest r = collection_prints::noticeRequest(print.tdm, bill);
    // The meter names stand alone on the notice; the fee names carry their colon.
    EXPECT_EQ(r.variables.value("Memo_rs").toString(), "热水");
    EXPECT_EQ(r.variables.value("Memo_f1").toString(), "电视费：");
    EXPECT_EQ(r.variables.value("Memo_tz").toString(), "");
    // An unknown bill id gives a request with no rows rather than a failure.
    EXPECT_TRUE(collection_prints::noticeRequest(print.tdm, 999).rows.empty());
}

TEST_F(NoticePrint, FillsOnePage) {
    // prepareReport leaves report empty and fills error when it cannot build the report, which is
    // why the assertion prints the error.
    const PreparedReport prepared =
        prepareReport(print.tdm, collection_prints::noticeRequest(print.tdm, bill));
    ASSERT_TRUE(prepared.report) << prepared.error.toStdString();
    EXPECT_EQ(prepared.report->pageCount(), 1);
    const QString text = prepared.report->plainText();
    // The title is built from year 2024 and month 03, and the total 1288.8 is printed with two
    // decimals as 1288.80.
    for (const char* shown :
         {"2024年03月缴费通知单", "A栋#101", "王五", "1288.80", "2024-03-06至2024-04-05", "张会计"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

} // namespace
