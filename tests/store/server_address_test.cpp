/*
 * Feeds login.ini texts to readServerAddress and checks which engine each one selects. No value
 * means SQLite, a value carries the PostgreSQL connection text, and a DbError reports a setting
 * that cannot be used.
 */
#include "server_address.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

TEST(ServerAddress, LoginIniChoosesTheEngine) {
    struct Case {
        const char* ini;
        bool server;
        const char* conninfo; // or, when it throws, a part of the message
    };
    // The first case writes no file at all, and engine names match in any case. In the quoting
    // case each value is wrapped in single quotes, with its quotes and backslashes escaped, so h'
    // password='x stays part of host.
    const Case cases[] = {
        {"", false, ""},
        {"[login1]\nglc=总公司\n", false, ""},
        {"[database]\nengine=sqlite\nhost=db1\n", false, ""},
        {"[database]\nengine=PostgreSQL\nhost=db1\nport=5432\ndatabase=fw\nuser=desk1\n", true,
         "host='db1' port='5432' dbname='fw' user='desk1'"},
        // A value cannot add a setting of its own, such as a password.
        {"[database]\nengine=postgresql\nhost=h' password='x\ndatabase=a\\b\n", true,
         "host='h\\' password=\\'x' dbname='a\\\\b'"},
        {"[database]\nengine=postgresql\ndatabase=fw\npassfile=/home/a/.fwpass\n", true,
         "dbname='fw' passfile='/home/a/.fwpass'"},
        {"[database]\nengine=mysql\ndatabase=fw\n", false, "不是可用的数据库类型"},
        {"[database]\nengine=postgresql\nhost=db1\n", false, "没有写数据库名"},
        {"[database]\nengine=postgresql\ndatabase=fw\npassword=secret\n", false, "PGPASSWORD"},
    };
    for (const Case& c : cases) {
        TempData data;
        const QString ini = data.file("login.ini");
        if (*c.ini)
            writeBytes(ini, QByteArray(c.ini));
        // A case expects an exception when it selects no server but still gives text; that text is
        // then a part of the expected message.
        const bool throws = !c.server && *c.conninfo;
        try {
            const std::optional<ServerAddress> a = readServerAddress(ini);
            ASSERT_FALSE(throws) << c.ini;
            ASSERT_EQ(a.has_value(), c.server) << c.ini;
            if (a) {
                EXPECT_EQ(a->conninfo().toStdString(), c.conninfo) << c.ini;
            }
        } catch (const DbError& e) {
            ASSERT_TRUE(throws) << c.ini << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.conninfo)))
                << e.message().toStdString();
            // Even the password case must not echo its value.
            EXPECT_FALSE(e.message().contains("secret"));
        }
    }
}
