#pragma once

#include "cli_runner.h"
#include "clock.h"
#include "login_service.h"
#include "tdm.h"
#include "temp_data.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

// A data folder the command line works on — fw.db made by `init`, or with
// LUANQISHE_TEST_PG a server database named in login.ini — and a data module
// of the test's own on it for the rows a case starts from and its checks.
struct CliFolder : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 6, 5)};
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        if (!data.pointAtServer()) {
            ASSERT_EQ(runCliCaptured({"init", "--data", data.path()}).code, 0);
        }
        dm = std::make_unique<TDM>(data.path(), clock);
        const Outcome o = dm->connect();
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        ASSERT_TRUE(signInOperator(*dm, QStringLiteral("system"), QString()).ok);
    }
    Database& db() { return *dm->db(); }
    CliResult run(QStringList args) {
        args << "--data" << data.path();
        return runCliCaptured(args);
    }
    static QJsonObject json(const CliResult& r) {
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }
    QVariant value(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values);
    }
};
