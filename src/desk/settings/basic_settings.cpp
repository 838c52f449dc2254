/*
 * Loads and saves the basic-settings dialog, whose values live in three places: the cs row, the
 * Ffield section of fields.ini and the login1 section of login.ini. saveBasicSettings first runs
 * checkForm on the right, the required fields, the number ranges and the GBK byte lengths. It then
 * writes cs in one transaction through writeCs, and after that the ini names and switches. An ini
 * failure is collected but does not stop the save. The key tables below pair each array position
 * of BasicSettingsForm with an ini key, and loadBasicSettings reads through the same tables, so
 * loading and saving stay symmetric.
 */
#include "basic_settings.h"

#include "database.h"
#include "gbk_text.h"
#include "guards.h"
#include "tdm.h"
#include "util/ini_file.h"

namespace {

const QString kLogin = QStringLiteral("login1");
const QString kFields = QStringLiteral("Ffield");
const QString kSaved = QStringLiteral("启动系统成功,请重新启动本系统!");

// Index i of each key table matches index i of the form array of the same kind. kNumbers supplies
// the label numeral for each index.
const char* const kMeterKeys[4] = {"rs", "ls", "db", "mq"};
const char* const kFeeKeys[8] = {"field0", "field01", "field1", "field2",
                                 "field3", "field4",  "field5", "field6"};
const char* const kNumbers[8] = {"一", "二", "三", "四", "五", "六", "七", "八"};

// The meter prices and thresholds the dialog does not show; an empty one becomes "0".
const char* const kHiddenPrices[] = {"ls",  "df",  "rs2", "ls2", "df2",
                                     "mq2", "rs3", "ls3", "df3", "mq3"};

// A member pointer lets one loop read and write every boolean switch of the form against its
// login1 key.
struct Switch {
    const char* key;
    bool BasicSettingsForm::*field;
};
constexpr Switch kSwitches[] = {
    {"qxcb", &BasicSettingsForm::qxcb},      {"is_sb", &BasicSettingsForm::isSb},
    {"is_dz", &BasicSettingsForm::isDz},     {"fyx_sf", &BasicSettingsForm::fyxSf},
    {"is_sdbl", &BasicSettingsForm::isSdbl},
};

QString depositKey(int i) {
    return QStringLiteral("yjname%1").arg(i + 1);
}

} // namespace

Outcome checkWholeNumber(const QString& text, const QString& label, int low, int high) {
    const QString t = text.trimmed();
    if (Outcome n = guards::isNumber(t); !n)
        return n;
    bool ok = true;
    // Empty text counts as 0, so an empty settlement day passes the range -1..28. "29", or text
    // that toInt cannot read, yields the range message.
    const int v = t.isEmpty() ? 0 : t.toInt(&ok);
    if (!ok || v < low || v > high)
        return Outcome::failure(
            QStringLiteral("%1必须是%2至%3之间的整数!").arg(label).arg(low).arg(high));
    return Outcome::success();
}

namespace {

// Length is counted in GBK bytes of the trimmed name. With the meter limit of 6, three Chinese
// characters fit and four do not.
Outcome nameFits(const QString& name, const QString& label, int bytes) {
    if (gbk::byteLength(name.trimmed()) <= bytes)
        return Outcome::success();
    return Outcome::failure(
        QStringLiteral("%1最多%2个字节(一个汉字占2个字节)!").arg(label).arg(bytes));
}

Outcome checkForm(const Session& s, const BasicSettingsForm& f) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (Outcome o = guards::allRequired({f.comp, f.lxdh},
                                        {QStringLiteral("公司名称"), QStringLiteral("联系电话")});
        !o)
        return o;
    // All three numbers are checked, and the first failure in this order is the one returned.
    const Outcome numbers[] = {
        checkWholeNumber(f.mrjz, QStringLiteral("默认每月结算时间"), -1, 28),
        checkWholeNumber(f.rs, QStringLiteral("默认抄表提前多少天"), 0, 9999),
        checkWholeNumber(f.mq, QStringLiteral("合同到期提醒提前多少天"), 0, 9999),
    };
    for (const Outcome& o : numbers)
        if (!o)
            return o;
    for (int i = 0; i < 4; ++i) {
        if (Outcome o = nameFits(f.meterNames[i], meterNameLabel(i), kMeterNameBytes); !o)
            return o;
    }
    for (int i = 0; i < 8; ++i) {
        if (Outcome o = nameFits(f.feeNames[i], feeNameLabel(i), kFeeNameBytes); !o)
            return o;
    }
    for (int i = 0; i < 4; ++i) {
        if (Outcome o = nameFits(f.depositNames[i], depositNameLabel(i), kDepositNameBytes); !o)
            return o;
    }
    return Outcome::success();
}

QString orDefault(const QString& text, const char* fallback) {
    const QString t = text.trimmed();
    // Example: "  " with fallback "5" gives "5", and " 7 " gives "7".
    return t.isEmpty() ? QLatin1String(fallback) : t;
}

// The settings in memory are read back inside the transaction, so a failure
// of either leaves both the file and the program's settings as they were.
void writeCs(TDM& dm, const BasicSettingsForm& f) {
    Database& db = *dm.db();
    Transaction tx(db);
    // The current row is read inside the transaction, so the hidden prices below are copied from
    // the same row that is then updated.
    const auto current = db.selectOne(QStringLiteral("select * from cs") + db.dialect().limit1());
    QVariantMap values{
        {"comp", f.comp},
        {"lxdh", f.lxdh},
        {"mrjz", f.mrjz.trimmed().isEmpty() ? 0 : f.mrjz.trimmed().toInt()},
        {"ismoney", f.ismoney},
        {"rs", orDefault(f.rs, "5")},
        {"mq", orDefault(f.mq, "60")},
        {"iszc", f.iszc},
    };
    // Prices the dialog does not show keep their stored value. A blank one is written as "0", and
    // so are all of them when no cs row exists yet.
    for (const char* col : kHiddenPrices) {
        const QString stored = current ? current->text(QLatin1String(col)) : QString();
        values.insert(QLatin1String(col), orDefault(stored, "0"));
    }
    if (current)
        db.update(QStringLiteral("cs"), values, QStringLiteral("1=1"));
    else
        db.insert(QStringLiteral("cs"), values);
    dm.readCsSettings();
    tx.commit();
}

// Writes every key; false when any write failed.
bool writeNames(const QString& file, const BasicSettingsForm& f) {
    bool ok = true;
    auto put = [&](const QString& key, const QString& value) {
        // The write is called before "&& ok", so every key is still written after an earlier
        // failure; ok only records that one failed.
        ok = util::writeIni(file, kFields, key, value.trimmed()) && ok;
    };
    for (int i = 0; i < 8; ++i)
        put(QLatin1String(kFeeKeys[i]), f.feeNames[i]);
    for (int i = 0; i < 4; ++i)
        put(QLatin1String(kMeterKeys[i]), f.meterNames[i]);
    for (int i = 0; i < 4; ++i)
        put(depositKey(i), f.depositNames[i]);
    return ok;
}

bool writeSwitches(const QString& file, const BasicSettingsForm& f) {
    bool ok = true;
    for (const Switch& s : kSwitches)
        ok = util::writeIni(file, kLogin, QLatin1String(s.key),
                            f.*s.field ? QStringLiteral("1") : QStringLiteral("0")) &&
             ok;
    return ok;
}

} // namespace

QString meterNameLabel(int i) {
    // i must lie in 0..7, the size of kNumbers. The meter and deposit labels use only the first
    // four.
    return QStringLiteral("表%1名称").arg(QString::fromUtf8(kNumbers[i]));
}

QString feeNameLabel(int i) {
    return QStringLiteral("费用%1名称").arg(QString::fromUtf8(kNumbers[i]));
}

QString depositNameLabel(int i) {
    return QStringLiteral("押金名称%1").arg(QString::fromUtf8(kNumbers[i]));
}

BasicSettingsForm loadBasicSettings(TDM& dm) {
    BasicSettingsForm f;
    Database& db = *dm.db();
    if (const auto cs = db.selectOne(QStringLiteral("select * from cs") + db.dialect().limit1())) {
        f.comp = cs->text("comp");
        f.lxdh = cs->text("lxdh");
        // The stored number is shown as text, so the form edits it the same way it edits typed
        // text.
        f.mrjz = QString::number(cs->integer("mrjz"));
        f.ismoney = cs->boolean("ismoney");
        // An empty lead is used as its default, so the form shows that.
        f.rs = orDefault(cs->text("rs"), "5");
        f.mq = orDefault(cs->text("mq"), "60");
        f.iszc = cs->boolean("iszc");
    }
    const QString fields = dm.fieldsIni();
    for (int i = 0; i < 8; ++i)
        f.feeNames[i] = util::readIni(fields, kFields, QLatin1String(kFeeKeys[i]));
    for (int i = 0; i < 4; ++i) {
        f.meterNames[i] = util::readIni(fields, kFields, QLatin1String(kMeterKeys[i]));
        f.depositNames[i] = util::readIni(fields, kFields, depositKey(i));
    }
    for (const Switch& s : kSwitches)
        f.*s.field = util::isSwitchOn(util::readIni(dm.loginIni(), kLogin, QLatin1String(s.key)));
    return f;
}

SettingsSaveResult saveBasicSettings(TDM& dm, const BasicSettingsForm& form) {
    SettingsSaveResult r;
    if (Outcome o = checkForm(dm.session(), form); !o) {
        r.outcome = o;
        return r;
    }
    try {
        writeCs(dm, form);
    } catch (const DbError& e) {
        // After a failed write, the in-memory settings are reloaded from the database. A second
        // error there is swallowed, so the write error is the one reported.
        try {
            dm.readCsSettings(); // what the file still holds
        } catch (const DbError&) {
        }
        r.outcome = Outcome::failure(QStringLiteral("保存基本设置失败!\n") + e.message());
        return r;
    }
    // Names and switches are written only after cs is committed. A failure adds the file's path to
    // iniFailures, but the outcome still reports success.
    if (!writeNames(dm.fieldsIni(), form))
        r.iniFailures << util::kIniWriteError + QStringLiteral("\n") + dm.fieldsIni();
    if (!writeSwitches(dm.loginIni(), form))
        r.iniFailures << util::kIniWriteError + QStringLiteral("\n") + dm.loginIni();
    r.outcome = Outcome::success(kSaved);
    return r;
}
