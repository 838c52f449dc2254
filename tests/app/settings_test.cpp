/*
 * Checks the settings service on a local data folder: loading and saving the basic settings across
 * the cs table, login.ini and fields.ini; the validation that refuses a save; the two mass
 * changes, which are setting the meter-reading lead on all rooms and working late fees out again;
 * and the data right that guards each of them. validForm starts from the stored settings and fills
 * only the three required fields, so each refusal case changes one field at a time.
 */
#include "basic_settings.h"
#include "clock.h"
#include "guards.h"
#include "settings_mass_changes.h"
#include "tdm.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct SettingsTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
        // "expand17" is the data right that saves and mass changes check; cases clear the rights
        // to see them answer kNoDataRight.
        dm->session().rights.insert("expand17");
    }
    Database& db() { return *dm->db(); }
    QString login(const char* key) { return util::readIni(dm->loginIni(), "login1", key); }
    QString fields(const char* key) { return util::readIni(dm->fieldsIni(), "Ffield", key); }

    BasicSettingsForm validForm() {
        BasicSettingsForm f = loadBasicSettings(*dm);
        f.comp = "阳光公寓";
        f.lxdh = "0755-1234567";
        f.mrjz = "10";
        return f;
    }
};

} // namespace

TEST_F(SettingsTest, SaveWritesCsFieldsIniAndLoginIni) {
    util::writeIni(dm->loginIni(), "login1", "is_dz", "1");
    util::writeIni(dm->loginIni(), "login1", "is_sb", "1");
    // A price that is already set and a null column show which cs values a save keeps and which it
    // overwrites.
    db().exec("update cs set df='1.5', rs2=null, iszc=0");
    BasicSettingsForm f = loadBasicSettings(*dm);
    EXPECT_TRUE(f.isDz);
    EXPECT_TRUE(f.isSb);
    EXPECT_FALSE(f.qxcb);

    f.comp = "阳光公寓";
    f.lxdh = "0755-1234567";
    // -1 is the low end of the accepted settlement-day range -1..28 that the refusal cases check.
    f.mrjz = "-1";
    f.ismoney = true;
    // Empty and blank leads are stored as the defaults 5 and 60, as the cs checks below show.
    f.rs = "";
    f.mq = " ";
    // Spaces around the name are trimmed before it reaches fields.ini.
    f.meterNames[0] = " 热水表 ";
    f.feeNames[1] = "管理费";
    f.depositNames[3] = "门卡押金";
    // The unticked box must overwrite the "1" written above with "0".
    f.isDz = false; // unticked
    f.qxcb = true;
    f.iszc = true;
    const SettingsSaveResult r = saveBasicSettings(*dm, f);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
    EXPECT_EQ(r.outcome.message, "启动系统成功,请重新启动本系统!");
    EXPECT_TRUE(r.iniFailures.isEmpty());

    const Row cs = *db().selectOne("select * from cs");
    EXPECT_EQ(cs.text("comp"), "阳光公寓");
    EXPECT_EQ(cs.text("lxdh"), "0755-1234567");
    EXPECT_EQ(cs.integer("mrjz"), -1);
    EXPECT_TRUE(cs.boolean("ismoney"));
    EXPECT_TRUE(cs.boolean("iszc"));
    EXPECT_EQ(cs.text("rs"), "5");
    EXPECT_EQ(cs.text("mq"), "60");
    EXPECT_EQ(cs.text("df"), "1.5"); // a price already set is kept
    // Columns that were null or zero before the save are stored as "0".
    for (const char* col : {"ls", "rs2", "ls2", "df2", "mq2", "rs3", "ls3", "df3", "mq3"})
        EXPECT_EQ(cs.text(col), "0") << col;

    EXPECT_EQ(login("is_dz"), "0");
    EXPECT_EQ(login("qxcb"), "1");
    EXPECT_EQ(login("is_sb"), "1");
    EXPECT_EQ(login("fyx_sf"), "0");
    EXPECT_EQ(login("is_sdbl"), "0");
    EXPECT_EQ(fields("rs"), "热水表");
    EXPECT_EQ(fields("field01"), "管理费");
    EXPECT_EQ(fields("yjname4"), "门卡押金");
    // A fee name that was never filled in is written as an empty value.
    EXPECT_EQ(fields("field0"), "");

    // What was saved is what the dialog shows next time.
    const BasicSettingsForm again = loadBasicSettings(*dm);
    EXPECT_EQ(again.meterNames[0], "热水表");
    EXPECT_EQ(again.rs, "5");
    EXPECT_FALSE(again.isDz);
    EXPECT_TRUE(again.qxcb);
    EXPECT_EQ(dm->settings().cs.comp, "阳光公寓");
}

TEST_F(SettingsTest, RefusedSaveChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(BasicSettingsForm&)> change;
        QString message;
    };
    // Validation counts a Chinese character as 2 bytes and a letter as 1. For example, the meter
    // name "热水水表" is 8 bytes against a limit of 6, and "门卡押金A" is 4×2+1 = 9 bytes against 8.
    const std::vector<Case> cases = {
        {"company", [](BasicSettingsForm& f) { f.comp = "  "; }, "公司名称不能为空!"},
        {"telephone", [](BasicSettingsForm& f) { f.lxdh = ""; }, "联系电话不能为空!"},
        {"day not a number", [](BasicSettingsForm& f) { f.mrjz = "abc"; }, guards::kNotANumber},
        {"day 29", [](BasicSettingsForm& f) { f.mrjz = "29"; },
         "默认每月结算时间必须是-1至28之间的整数!"},
        {"day -2", [](BasicSettingsForm& f) { f.mrjz = "-2"; },
         "默认每月结算时间必须是-1至28之间的整数!"},
        {"lead fraction", [](BasicSettingsForm& f) { f.rs = "2.5"; },
         "默认抄表提前多少天必须是0至9999之间的整数!"},
        {"meter 4 characters", [](BasicSettingsForm& f) { f.meterNames[0] = "热水水表"; },
         "表一名称最多6个字节(一个汉字占2个字节)!"},
        {"meter 7 letters", [](BasicSettingsForm& f) { f.meterNames[3] = "gasgas1"; },
         "表四名称最多6个字节(一个汉字占2个字节)!"},
        {"fee 5 characters", [](BasicSettingsForm& f) { f.feeNames[7] = "卫生管理费"; },
         "费用八名称最多8个字节(一个汉字占2个字节)!"},
        {"deposit 9 bytes", [](BasicSettingsForm& f) { f.depositNames[1] = "门卡押金A"; },
         "押金名称二最多8个字节(一个汉字占2个字节)!"},
    };
    for (const Case& c : cases) {
        BasicSettingsForm f = validForm();
        c.change(f);
        const SettingsSaveResult r = saveBasicSettings(*dm, f);
        EXPECT_FALSE(r.outcome.ok) << c.what;
        EXPECT_EQ(r.outcome.message, c.message) << c.what;
    }
    // With the rights cleared, even a valid form is refused.
    dm->session().rights.clear();
    EXPECT_EQ(saveBasicSettings(*dm, validForm()).outcome.message, guards::kNoDataRight);

    // No refused save reached cs or either ini file.
    EXPECT_EQ(db().scalar("select comp from cs").toString(), "");
    EXPECT_EQ(login("qxcb"), "");
    EXPECT_EQ(fields("rs"), "");
}

TEST_F(SettingsTest, AnEmptyLeadIsShownAsTheDefaultItStandsFor) {
    // Both null and an empty string read back as the defaults.
    db().exec("update cs set rs=null, mq=''");
    const BasicSettingsForm f = loadBasicSettings(*dm);
    EXPECT_EQ(f.rs, "5");
    EXPECT_EQ(f.mq, "60");
}

TEST_F(SettingsTest, NamesAtTheirByteLimitsAreAccepted) {
    BasicSettingsForm f = validForm();
    f.meterNames[0] = "热水表";     // 6 bytes
    f.feeNames[0] = "卫生管理";     // 8 bytes
    f.depositNames[0] = "押金ABCD"; // 8 bytes
    // The limits are inclusive: a name of exactly the limit in bytes is saved.
    EXPECT_TRUE(saveBasicSettings(*dm, f).outcome.ok);
}

TEST_F(SettingsTest, AFailedIniWriteIsReportedAndTheSaveGoesOn) {
    // Putting a folder at login.ini's path makes its writes fail. The save still succeeds:
    // fields.ini and cs are written, and one failure line is listed.
    QFile::remove(dm->loginIni());
    ASSERT_TRUE(QDir().mkpath(dm->loginIni())); // a folder where the file should be
    BasicSettingsForm f = validForm();
    f.feeNames[0] = "网费";
    const SettingsSaveResult r = saveBasicSettings(*dm, f);
    EXPECT_TRUE(r.outcome.ok);
    ASSERT_EQ(r.iniFailures.size(), 1);
    EXPECT_TRUE(r.iniFailures[0].startsWith(util::kIniWriteError));
    EXPECT_EQ(fields("field0"), "网费");
    EXPECT_EQ(db().scalar("select comp from cs").toString(), "阳光公寓");
}

TEST_F(SettingsTest, LeadGoesToRentedRoomsAndCurrentTenanciesOnly) {
    // There are rooms (flag 4) with expand10 set to 1 or 0 and a client (flag 2), plus one current
    // tenancy and one past tenancy (istrue 1 or 0). Only the rented room and the current tenancy
    // may take the new lead.
    db().exec("insert into baseinfo(id,flag,code,expand10,tq_ts) values"
              "(60,4,'A101',1,3),(61,4,'A102',0,3),(62,2,'张三',1,3)");
    db().exec("insert into client_into(id,fw_code,istrue,tq_ts) values(20,'A101',1,3),"
              "(21,'A102',0,3)");
    // The question shows the value trimmed.
    EXPECT_EQ(leadQuestion(" 7 "), "是否确定要把抄表提前天数统一为：7(天)");
    const Outcome o = applyLeadToAllRooms(*dm, "7");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.message, "处理完毕,请重新启动软件！");
    auto lead = [this](const char* table, int id) {
        return db().scalar(QString("select tq_ts from %1 where id=?").arg(table), {id}).toInt();
    };
    EXPECT_EQ(lead("baseinfo", 60), 7);
    EXPECT_EQ(lead("baseinfo", 61), 3);
    EXPECT_EQ(lead("baseinfo", 62), 3);
    EXPECT_EQ(lead("client_into", 20), 7);
    EXPECT_EQ(lead("client_into", 21), 3);

    // A value that is not a number is refused before any row changes.
    EXPECT_EQ(applyLeadToAllRooms(*dm, "x").message, guards::kNotANumber);
    dm->session().rights.clear();
    EXPECT_EQ(applyLeadToAllRooms(*dm, "9").message, guards::kNoDataRight);
    // The refused calls left the earlier value of 7 in place.
    EXPECT_EQ(lead("baseinfo", 60), 7);
}

TEST_F(SettingsTest, LateFeesAreWorkedOutAgainForPaidBills) {
    // Tenancies: A101 pays 2.00 a day with 5 days' notice; B202's tenant has moved out.
    db().exec("insert into client_into(id,fw_code,zkhname,istrue,tq_ts,rzzf) values"
              "(1,'A101','张三',1,5,2),(2,'B202','李四',0,4,3),(3,'C303','王五',1,0,1.5)");
    struct Bill {
        int id;
        const char* room;
        const char* client;
        QVariant start; // cb_update
        QVariant paid;  // cldate
        bool isover;
    };
    // Each bill starts with qfday and znj at 99, so rows the recompute skips can be told apart
    // from rows it rewrote.
    const Bill bills[] = {
        {1, "A101", "张三", "2024-03-10", "2024-03-07", true},          // 3 days early
        {2, "A101", "张三", "2024-02-10", "2024-02-14 10:30:00", true}, // 4 days late
        {3, "B202", "李四", "2024-03-01", "2024-03-11", true},          // moved out
        {4, "C303", "王五", "2024-03-01", QVariant(), true},            // no collection date
        {5, "A101", "张三", "2024-03-10", "2024-03-20", false},         // still open
        {6, "A101", "张三", QVariant(), "2024-03-20", true},            // no period start
    };
    for (const Bill& b : bills)
        db().insert("cb", {{"id", b.id},
                           {"fw_code", b.room},
                           {"lxr", b.client},
                           {"cb_update", b.start},
                           {"cldate", b.paid},
                           {"isover", b.isover},
                           {"qfday", 99},
                           {"znj", 99}});

    std::vector<std::pair<int, int>> calls;
    // The progress callback receives (done, total). Four bills qualify, because the open bill and
    // the one with no period start are excluded, so it is called five times, from (0,4) to (4,4).
    const Outcome o =
        recomputeLateFees(*dm, [&](int done, int total) { calls.emplace_back(done, total); });
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.message, "处理完毕！");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 4));
    EXPECT_EQ(calls.back(), std::make_pair(4, 4));

    struct Expected {
        int id;
        int qfday1;
        double znj1;
        int qfday;
        double znj;
        QDate receivable;
    };
    // Bill 1 was paid on 03-07 for a period starting 03-10, giving -3 days and -3×2.00 = -6.00 in
    // the signed columns, while qfday and znj stop at 0. Its receivable date is 03-10 minus the 5
    // lead days, which is 03-05. Bill 2 runs from 02-10 to 02-14, giving 4 days and 8.00, because
    // the time of day does not count. Bill 3's tenancy has ended, so it keeps its 10 days but has
    // no fee and no lead.
    const Expected expected[] = {
        {1, -3, -6.0, 0, 0.0, QDate(2024, 3, 5)},
        {2, 4, 8.0, 4, 8.0, QDate(2024, 2, 5)},
        {3, 10, 0.0, 10, 0.0, QDate(2024, 3, 1)},
        {4, 0, 0.0, 0, 0.0, QDate(2024, 3, 1)},
    };
    for (const Expected& e : expected) {
        const Row r = *db().selectOne("select * from cb where id=?", {e.id});
        EXPECT_EQ(r.integer("qfday1"), e.qfday1) << e.id;
        EXPECT_DOUBLE_EQ(r.number("znj1"), e.znj1) << e.id;
        EXPECT_EQ(r.integer("qfday"), e.qfday) << e.id;
        EXPECT_DOUBLE_EQ(r.number("znj"), e.znj) << e.id;
        EXPECT_EQ(r.date("zjyxq_ys"), e.receivable) << e.id;
    }
    // The still-open bill and the bill with no period start keep their 99.
    for (int untouched : {5, 6})
        EXPECT_EQ(db().scalar("select qfday from cb where id=?", {untouched}).toInt(), 99);

    dm->session().rights.clear();
    EXPECT_EQ(recomputeLateFees(*dm).message, guards::kNoDataRight);
}
