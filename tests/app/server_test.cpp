/*
 * Checks the data module and the command line against a database server named in login.ini,
 * skipping when LUANQISHE_TEST_PG is not set. It covers first-time setup of an empty server
 * database and the refusal of a password written in login.ini. It also checks command-line runs
 * that must not create a local fw.db.
 */
#include "cli_commands.h"
#include "clock.h"
#include "tdm.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

// The data module and the command line on a database server chosen in
// login.ini. These cases need the server (LUANQISHE_TEST_PG).
class OnServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!data.pointAtServer())
            GTEST_SKIP() << "needs LUANQISHE_TEST_PG";
    }
    TempData data;
    FixedClock clock{QDate(2024, 6, 5)};
};

TEST_F(OnServer, AnEmptyServerDatabaseGetsTheSchemaAndTheFirstOperatorOnce) {
    // Two starts on the same folder must both see one flag-9 operator and one cs row, so setup on
    // an empty database is not repeated.
    for (int start = 0; start < 2; ++start) {
        TDM dm(data.path(), clock);
        const Outcome o = dm.connect();
        ASSERT_TRUE(o) << o.message.toStdString();
        ASSERT_EQ(dm.db()->kind(), Database::Kind::Postgres);
        EXPECT_EQ(dm.db()->scalar("select count(*) from baseinfo where flag=9").toInt(), 1);
        EXPECT_EQ(dm.db()->scalar("select count(*) from cs").toInt(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(data.file("fw.db")));
}

TEST_F(OnServer, ThePasswordIsRefusedInLoginIni) {
    util::writeIni(data.file("login.ini"), "database", "password", "secret");
    TDM dm(data.path(), clock);
    const Outcome o = dm.connect();
    EXPECT_FALSE(o);
    // The refusal points to PGPASSWORD and must not echo the password written in the file.
    EXPECT_TRUE(o.message.startsWith("连接不上数据库!")) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains("PGPASSWORD"));
    EXPECT_FALSE(o.message.contains("secret"));
}

TEST_F(OnServer, TheCommandLineWorksWithoutADatabaseFile) {
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(runCli({"housekeeping", "--data", data.path()}, o, e), 0) << err.toStdString();
    {
        TDM dm(data.path(), clock);
        ASSERT_TRUE(dm.connect());
        dm.db()->exec("insert into baseinfo(id,flag,code,expand7,expand10,expand5,zjyxq,yskye) "
                      "values(100,4,'A#101','A',0,1500,'2024-06-05',0)");
    }
    const int code = runCli({"browse", "--data", data.path(), "--what", "cb"}, o, e);
    // Flushing moves buffered text into out and err before err is printed on failure.
    o.flush();
    e.flush();
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data.file("fw.db")));
}
