/*
 * Tests prepareRoomPrint for a room's contract, receipt and deposit slip. The fixture sets field
 * names and adds baseinfo rows and two client_into rows for one room: one current and one not.
 * textOf prepares a print, saves it as a PDF named after its template and reads the text back with
 * pdftotext. The tests check that each print carries the current tenancy's data and none of the
 * old tenancy's. They also check that a room without a current tenancy yields the shown error
 * constants.
 */
#include "poppler.h"
#include "print_fixture.h"
#include "room_prints.h"

#include <gtest/gtest.h>

namespace {

// A rented room A栋#101 of building A栋 (address 澄岭路8号) with a current
// tenancy of 王五, and an old tenancy of another client.
struct RoomPrintTest : ::testing::Test {
    PrintData print;
    qint64 room = 0;
    qint64 vacant = 0;

    void SetUp() override {
        // The names are set before any print so their captions appear in the text. Indices 0 and 6
        // pair with sbsl1 and sbsl7 below, giving the expected counts of 2 and 1.
        FieldNames& names = print.tdm.settings().fields;
        names.equipment[0] = "空调";
        names.equipment[6] = "冰箱";
        names.deposit[0] = "房屋押金";
        names.fee[0] = "网络费";
        // Its id is not kept and nothing below refers to it, yet its code must appear in the
        // contract text.
        print.addBaseinfo({{"flag", 16}, {"code", "澄岭路8号"}, {"expand4", "A栋"}});
        room = print.addBaseinfo({{"flag", 4},
                                  {"code", "A栋#101"},
                                  {"expand7", "A栋"},
                                  {"expand10", true},
                                  {"expand5", 1800},
                                  {"expand1", "35"},
                                  {"expand20", "朝南带阳台"},
                                  {"sbsl1", 2},
                                  {"sbsl7", 1}});
        // This room has no client_into row at all, so it exercises the not-rented error.
        vacant = print.addBaseinfo({{"flag", 4}, {"code", "A栋#102"}, {"expand7", "A栋"}});
        const qint64 client = print.addBaseinfo({{"flag", 2},
                                                 {"name", "<b>王&\"五'</b>"},
                                                 {"expand2", "110101199003071234"},
                                                 {"expand4", "13800138000"}});
        Database& db = *print.tdm.db();
        // The current tenancy, id 7, with istrue set. The receipt's 5430.00 is yjfy 5400 plus the
        // 30.00 listed under the first fee name, which matches rzds. The deposit slip's 2000.00
        // equals yj1 plus yj2, and also equals sbyj.
        db.insert("client_into", {{"id", 7},
                                  {"hth", "HT-0007"},
                                  {"dj_h", "Rzd0000007"},
                                  {"fw_id", room},
                                  {"fw_code", "A栋#101"},
                                  {"kh_id", client},
                                  {"zkhname", "王五"},
                                  {"startdate", "2024-03-01"},
                                  {"enddate", "2025-02-28"},
                                  {"kdrq", "2024-03-01"},
                                  {"jzlx", "季度交租"},
                                  {"jfdate", 5},
                                  {"zpq", 12},
                                  {"fwzj", 1800},
                                  {"yj1", 1800},
                                  {"yj2", 200},
                                  {"sbyj", 2000},
                                  {"yjfy", 5400},
                                  {"rzds", 30},
                                  {"hj", 7430},
                                  {"kdr", "张会计"},
                                  {"istrue", true}});
        // An older tenancy of the same room and client, with istrue false. Its tenant name must
        // never appear, so the prints must pick only the current tenancy.
        db.insert("client_into", {{"id", 3},
                                  {"fw_id", room},
                                  {"kh_id", client},
                                  {"zkhname", "旧租户"},
                                  {"hj", 99},
                                  {"istrue", false}});
    }

    // A failed preparation yields an empty string, not nullopt, so the caller goes on to fail its
    // text checks. A nullopt comes from pdfText, and the tests take it as pdftotext being absent.
    std::optional<QString> textOf(RoomPrint kind) {
        const PreparedReport r = prepareRoomPrint(print.tdm, kind, room);
        EXPECT_TRUE(r.report) << r.error.toStdString();
        if (!r.report)
            return QString();
        // One file per print kind, named after its template, in the temporary data folder.
        const QString pdf = print.data.file(roomPrintTemplate(kind) + ".pdf");
        EXPECT_TRUE(r.report->savePdf(pdf).ok());
        return pdfText(pdf);
    }
};

} // namespace

TEST_F(RoomPrintTest, EachPrintHoldsTheTenancysData) {
    struct Case {
        RoomPrint kind;
        QStringList texts;
    };
    // Every print must show the tricky name exactly as typed, the room code, and the company name
    // and telephone stored in cs.
    const QStringList everyPrint = {"<b>王&\"五'</b>", "A栋#101", "澄岭公寓管理有限公司",
                                    "0571-88886666"};
    const std::vector<Case> cases = {
        {RoomPrint::Contract,
         {"房屋租赁合同", "HT-0007",    "110101199003071234", "13800138000", "澄岭路8号",
          "35",           "2024-03-01", "2025-02-28",         "12",          "1800.00",
          "壹仟捌佰元整", "季度交租",   "房屋押金",           "2000.00",     "网络费",
          "30.00",        "空调 2个",   "冰箱 1个",           "朝南带阳台",  "甲方（签章）",
          "乙方（签字）"}},
        {RoomPrint::Receipt,
         {"入住收据", "Rzd0000007", "2024-03-01", "5400.00", "网络费：", "30.00", "5430.00",
          "伍仟肆佰叁拾元整", "经手人：张会计"}},
        {RoomPrint::DepositSlip,
         {"押金收据", "Rzd0000007", "房屋押金", "1800.00", "200.00", "2000.00", "贰仟元整",
          "13800138000"}},
    };
    for (const Case& c : cases) {
        const auto text = textOf(c.kind);
        // GTEST_SKIP returns from the whole test, so the first unreadable kind skips the remaining
        // ones too.
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        for (const QString& expected : everyPrint + c.texts)
            EXPECT_TRUE(text->contains(expected))
                << roomPrintTemplate(c.kind).toStdString() << ": " << expected.toStdString() << "\n"
                << text->toStdString();
        EXPECT_FALSE(text->contains("旧租户"));
    }
}

TEST_F(RoomPrintTest, AVacantRoomOrARoomWithoutTenancyPrintsNothing) {
    for (RoomPrint kind : {RoomPrint::Contract, RoomPrint::Receipt, RoomPrint::DepositSlip}) {
        // The vacant room has no tenancy and yields kRoomNotRented.
        EXPECT_EQ(prepareRoomPrint(print.tdm, kind, vacant).error, kRoomNotRented);
        // Clearing istrue on the only current tenancy leaves the rented room with nothing to
        // print. The next line restores it at once so each kind starts from the same data.
        print.tdm.db()->exec("update client_into set istrue=0 where id=7");
        EXPECT_EQ(prepareRoomPrint(print.tdm, kind, room).error, kNothingToPrint);
        print.tdm.db()->exec("update client_into set istrue=1 where id=7");
    }
}
